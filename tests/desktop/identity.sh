#!/usr/bin/env bash
# The running window names the desktop entry it belongs to, so that docks show its icon and group it: the X11
# WM_CLASS matches the entry's StartupWMClass, and the Wayland app id is the entry's id.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
entry=$here/../../res/desktop/org.lumoscope.Lumoscope.desktop
for tool in Xvfb xdotool xprop weston; do
  command -v $tool >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
scratch=$(mktemp -d)
fail() { echo "FAIL: $*" >&2; exit 1; }
export HOME=$scratch XDG_CONFIG_HOME=$scratch/config LUMOSCOPE_EMULATED_CAMERA=1
program=$build/bin/lumoscope

# X11: the class of the window against the entry's StartupWMClass.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" >/dev/null 2>&1 &
xvfb=$!
app=
trap 'kill $app $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$scratch"' EXIT
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
number=$(head -1 "$scratch/display")
[ -n "$number" ] || fail "Xvfb did not start"
export DISPLAY=:$number
QT_QPA_PLATFORM=xcb "$program" >/dev/null 2>&1 &
app=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --class Lumoscope | head -1) || fail "no window on X11"
class=$(xprop -id "$window" WM_CLASS)
wanted=$(sed -n 's/^StartupWMClass=//p' "$entry")
[ -n "$wanted" ] || fail "the entry has no StartupWMClass"
grep -q "\"$wanted\"\$" <<<"$class" || fail "WM_CLASS is $class, the entry wants $wanted"
kill $app
wait $app 2>/dev/null || true
app=

# Wayland: the app id the program gives its toplevel, as the protocol log shows it.
WAYLAND_DEBUG=client bash "$here/under-weston.sh" "$program" --screenshot "$scratch/shots" 2>"$scratch/wayland.log" >/dev/null ||
  { tail -20 "$scratch/wayland.log"; fail "the program did not run under weston"; }
grep -q 'set_app_id("org.lumoscope.Lumoscope")' "$scratch/wayland.log" ||
  fail "app id: $(grep -o 'set_app_id([^)]*)' "$scratch/wayland.log" | head -1)"
echo "identity: WM_CLASS ${class#*= }, Wayland app id org.lumoscope.Lumoscope"
