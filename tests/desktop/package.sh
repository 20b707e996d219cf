#!/usr/bin/env bash
# Packs the build as the Debian package and checks it as a distribution would: lintian finds no error and no
# warning, and the package carries its manual page, copyright and changelog, a stripped binary, and the
# postinst that applies the udev rule to a microscope that is already plugged in.
set -euo pipefail
build=$1
command -v lintian >/dev/null || { echo "skipped: lintian is not installed"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$scratch" >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; fail "cpack"; }
deb=$(ls "$scratch"/lumoscope_*.deb)
# Tags of the informational levels are left out; every error and warning fails.
report=$(lintian --fail-on error,warning --tag-display-limit 0 "$deb" 2>&1) || { echo "$report"; fail "lintian"; }

contents=$(dpkg-deb -c "$deb")
for file in ./usr/share/man/man1/lumoscope.1.gz ./usr/share/doc/lumoscope/copyright \
  ./usr/share/doc/lumoscope/changelog.gz ./usr/lib/udev/rules.d/70-lumoscope-camera-button.rules; do
  grep -q " $file\$" <<<"$contents" || fail "not in the package: $file"
done
control=$(dpkg-deb -f "$deb")
! grep -q '^Recommends:' <<<"$control" || fail "a Recommends the program does not use"
dpkg-deb -e "$deb" "$scratch/control"
grep -q 'udevadm trigger' "$scratch/control/postinst" || fail "no udev trigger in the postinst"
dpkg-deb -x "$deb" "$scratch/root"
file "$scratch/root/usr/bin/lumoscope" | grep -q ', stripped' || fail "the binary is not stripped"
echo "package: lintian clean, manual page, copyright, changelog, stripped binary, udev trigger"
