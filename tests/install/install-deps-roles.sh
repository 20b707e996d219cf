#!/usr/bin/env bash
# Each set-up command installs only what its task needs: the roles' package lists as install-deps prints them
# without installing anything (no network, no root).
set -euo pipefail
script=$1
fail() { echo "FAIL: $*" >&2; exit 1; }

packages_of() { "$script" --list "$@"; }
has() { packages_of "$1" | grep -qx "$2"; }

# role | a package it must have | packages it must not have
while IFS='|' read -r role wanted unwanted; do
  for p in $wanted; do has "$role" "$p" || fail "$role lacks $p"; done
  for p in $unwanted; do ! has "$role" "$p" || fail "$role installs $p"; done
done <<'TABLE'
run|g++ cmake qt6-base-dev libturbojpeg0-dev libavformat-dev libudev-dev|libgtest-dev clang-14 libbenchmark-dev libopencv-dev qemu-system-x86 imagemagick ffmpeg locales-all
test|g++ qt6-base-dev libgtest-dev imagemagick ffmpeg qemu-system-x86 weston lintian|clang-14 libclang-rt-14-dev libbenchmark-dev libopencv-dev
fuzz|qt6-base-dev clang-14 libclang-rt-14-dev|libgtest-dev libbenchmark-dev qemu-system-x86
bench|qt6-base-dev libbenchmark-dev libopencv-dev|clang-14 libgtest-dev qemu-system-x86
package|qt6-base-dev dpkg-dev|libgtest-dev clang-14 libbenchmark-dev
TABLE

# No role ever installs a kernel: the driver test boots one unpacked into the user's cache.
! packages_of run test fuzz bench package | grep -q '^linux-image' || fail "a role installs a kernel"

# The dry run says what each role is for and what is missing, and changes nothing.
dry=$("$script" --dry-run test)
grep -q '^run: .*qt6-base-dev' <<<"$dry" || fail "dry run does not list the run role"
grep -q '^test: .*libgtest-dev' <<<"$dry" || fail "dry run does not list the test role"
[ "$(grep -c '^  for: ' <<<"$dry")" -eq 2 ] || fail "dry run does not say why"
[ "$(grep -c '^  missing: ' <<<"$dry")" -eq 2 ] || fail "dry run does not say what is missing"

# The suite runs after its role was installed: asking again says nothing and installs nothing.
[ -z "$("$script" test </dev/null 2>&1)" ] || fail "installed packages are announced again"

"$script" --dry-run microscope >/dev/null 2>&1 && fail "an unknown role is accepted"
echo "install-deps roles: OK"
