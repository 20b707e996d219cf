#!/usr/bin/env bash
# Runs a command as a client of its own headless weston: a private runtime folder and socket, so that runs in
# parallel never meet. Exits 77 (skipped) where weston or Qt's Wayland platform is not installed.
set -euo pipefail
command -v weston >/dev/null || { echo "skipped: weston is not installed"; exit 77; }
plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)
ls "$plugins"/platforms/libqwayland-*.so >/dev/null 2>&1 ||
  { echo "skipped: Qt's Wayland platform (qt6-wayland) is not installed"; exit 77; }
runtime=$(mktemp -d)
chmod 700 "$runtime"
socket=lumo-test-$$
export XDG_RUNTIME_DIR=$runtime
weston --backend=headless-backend.so --socket="$socket" --idle-time=0 --width=1280 --height=1024 \
  >"$runtime/weston.log" 2>&1 &
weston_pid=$!
trap 'kill "$weston_pid" 2>/dev/null; wait "$weston_pid" 2>/dev/null; rm -rf "$runtime"' EXIT
for _ in $(seq 100); do
  [ -S "$runtime/$socket" ] && break
  kill -0 "$weston_pid" 2>/dev/null || { cat "$runtime/weston.log"; echo "weston did not start"; exit 1; }
  sleep 0.1
done
[ -S "$runtime/$socket" ] || { echo "weston opened no socket"; exit 1; }
WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland "$@"
