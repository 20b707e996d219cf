#!/usr/bin/env bash
# Installs the build into a scratch root, checks the installed files with the desktop's own validators, and starts
# the installed program headless with a fresh HOME: it must find its language files, write nothing under the
# prefix, and place its writable files in the user's config folder.
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root=$scratch/root
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
share=$root/usr/share
for file in bin/lumoscope share/lumoscope/English1252.ini share/lumoscope/German1252.ini \
  share/lumoscope/Qorvel-EN.html share/applications/org.lumoscope.Lumoscope.desktop \
  share/metainfo/org.lumoscope.Lumoscope.metainfo.xml \
  share/icons/hicolor/scalable/apps/org.lumoscope.Lumoscope.svg \
  share/icons/hicolor/48x48/apps/org.lumoscope.Lumoscope.png \
  share/icons/hicolor/128x128/apps/org.lumoscope.Lumoscope.png \
  share/icons/hicolor/256x256/apps/org.lumoscope.Lumoscope.png \
  share/man/man1/lumoscope.1.gz share/doc/lumoscope/copyright share/doc/lumoscope/changelog.gz \
  lib/udev/rules.d/70-lumoscope-camera-button.rules; do
  [ -s "$root/usr/$file" ] || fail "not installed: $file"
done
desktop-file-validate "$share/applications/org.lumoscope.Lumoscope.desktop" | grep -v ': hint: ' || true
desktop-file-validate "$share/applications/org.lumoscope.Lumoscope.desktop" >/dev/null || fail "desktop entry"
appstreamcli validate --no-net --pedantic "$share/metainfo/org.lumoscope.Lumoscope.metainfo.xml" >/dev/null ||
  appstreamcli validate --no-net "$share/metainfo/org.lumoscope.Lumoscope.metainfo.xml" || fail "metainfo"
identify -format '%wx%h ' "$share"/icons/hicolor/{48x48,128x128,256x256}/apps/org.lumoscope.Lumoscope.png |
  grep -qx '48x48 128x128 256x256 ' || fail "icon sizes"

touch "$scratch/before-start"
sleep 1
start() {  # language, home
  env -u LC_ALL -u LC_MESSAGES HOME="$2" XDG_CONFIG_HOME="$2/.config" LANG="$1" QT_QPA_PLATFORM=offscreen \
    LUMOSCOPE_EMULATED_CAMERA=1 timeout 120 "$root/usr/bin/lumoscope" --screenshot "$2/shots" >/dev/null 2>&1 ||
    fail "the installed program did not start and quit ($1)"
}
start de_DE.UTF-8 "$scratch/german"
start en_US.UTF-8 "$scratch/english"
[ -f "$scratch/german/shots/setting-menu.png" ] || fail "no screenshot"
# The German menu is read from the installed language file: without it the menu would be the English one.
! cmp -s "$scratch/german/shots/setting-menu.png" "$scratch/english/shots/setting-menu.png" ||
  fail "German menus look like the English ones: language files not found"
[ -f "$scratch/german/.config/Lumoscope/CalibrationIni.ini" ] || fail "no calibration file in the user's folder"
written=$(find "$root" -newer "$scratch/before-start")
[ -z "$written" ] || fail "written under the prefix: $written"
echo "installed program: files in place, German found, nothing written under the prefix"
