#!/usr/bin/env bash
# The package as a user gets it: scripts/package.sh makes it from the release build, and it is
# unpacked into a temporary folder (never installed on the system). Its files are checked as a
# desktop checks them (desktop entry, metainfo, icons, manual page), lintian finds nothing, and the
# unpacked program prints its version, opens an image given on its command line and plays a clip
# (through the media module the package carries).
#   package_start.sh BUILD_DIR TEMPLATE_TOOL VERSION_FILE     (needs an X display)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$here/lib.sh"
# The program is the one the package installs, found below.
e2e_start "" "$2" "$3"
fail() { echo "FAIL: $*" >&2; exit 1; }

deb=$("$root/scripts/package.sh" "$1" "$work/out" | tail -1)
[[ "$(basename "$deb")" == "morvane_${version}_$(dpkg --print-architecture).deb" ]] || fail "package named $deb"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt5widgets5 libopencv-imgcodecs406 libsdl2-2.0-0 libavformat59 qttranslations5-l10n; do
  [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done
echo "ok   $(basename "$deb"), depends on: $depends"

unpacked=$work/root
dpkg-deb -x "$deb" "$unpacked"
entry=$unpacked/usr/share/applications/org.morvane.Morvane.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate"
grep -qx 'Exec=morvane %f' "$entry" || fail "the entry does not pass a file: $(grep ^Exec "$entry")"
grep -q '^MimeType=.*image/jpeg;.*video/x-msvideo;' "$entry" || fail "the entry lacks MIME types"
appstreamcli validate --no-net "$unpacked/usr/share/metainfo/org.morvane.Morvane.metainfo.xml" >/dev/null ||
  fail "appstreamcli validate: $(appstreamcli validate --no-net "$unpacked/usr/share/metainfo/org.morvane.Morvane.metainfo.xml")"
for size in 16 32 48 64 128 256; do
  icon=$unpacked/usr/share/icons/hicolor/${size}x${size}/apps/morvane.png
  [[ "$(identify -format '%m %wx%h' "$icon")" == "PNG ${size}x${size}" ]] || fail "icon $icon"
done
man_warnings=$(zcat "$unpacked/usr/share/man/man1/morvane.1.gz" | LC_ALL=C.UTF-8 MANWIDTH=80 groff -man -Tutf8 -ww -z 2>&1)
[[ -z "$man_warnings" ]] || fail "manual page: $man_warnings"
echo "ok   desktop entry, metainfo, icons and manual page"

findings=$(lintian --fail-on error,warning "$deb" 2>&1 | grep -v '^running with root privileges' || true)
lintian --fail-on error,warning "$deb" >/dev/null 2>&1 || fail "lintian: $findings"
echo "ok   lintian: ${findings:-nothing}" | tr '\n' ' '; echo

program=$unpacked/usr/bin/morvane
[[ "$("$program" --version)" == "morvane $version" ]] || fail "--version says $("$program" --version)"
echo "ok   the unpacked program says morvane $version"

make_bands "$work/bands.bmp"
start_program "$program" "$work" bands.bmp
dialog=$(wait_window Morvane)
original=$(wait_window "Immagine Originale")
read -r width height < <(window_size "$original")
expect_colour "the unpacked program's image" "$original" $(( width / 4 )) $(( height / 2 )) "$green"
leave_with_ok "$dialog" "$work"

[[ -f $unpacked/usr/lib/morvane/morvane-media.so ]] || fail "the package lacks the media module"
ffmpeg -hide_banner -loglevel error -nostdin -f lavfi -i "testsrc2=s=160x120:r=25:d=1" -c:v mjpeg "$work/clip.avi"
start_program "$program" "$work" clip.avi
dialog=$(wait_window Morvane)
wait_renderer clip.avi
wait_until "the clip's filters in the list" has_text_in "$dialog" ""
leave_with_ok "$dialog" "$work"
