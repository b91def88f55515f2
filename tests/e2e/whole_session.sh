#!/usr/bin/env bash
# A whole session as a user has it: open an image, run "Erosione", "Scanna e sbianca" and "Bordi",
# open a clip and watch it to its end, then leave with OK. Run against the sanitizer build, the
# program's exit status also carries every leak and memory error of the session.
#   whole_session.sh PROGRAM      (needs an X display)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
program=$(realpath "$1")

work=$(mktemp -d)
pid=
cleanup() {
  [[ -n "$pid" ]] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

make_bands "$work/wide.bmp"
ffmpeg -hide_banner -loglevel error -nostdin -f lavfi -i "testsrc2=s=160x120:r=25:d=0.6" -c:v mpeg4 "$work/clip.avi"

start_program "$program" "$work"

dialog=$(wait_window Morvane)
open_file "$dialog" "$work/wide.bmp"
original=$(wait_window "Immagine Originale")
read -r width height < <(window_size "$original")
left="$(( width / 4 )) $(( height / 2 ))"

click_dialog_units "$dialog" 206 14                 # "Erosione", at 167,7 size 79x15
result=$(wait_window "Immagine Risultante")
expect_colour "eroded, left half" "$(pixel_of "$result" $left)" "$green" || exit 1
click_dialog_units "$dialog" 207 33                 # "Scanna e sbianca", at 167,26 size 80x14
expect_colour "whitened, left half" "$(pixel_of "$result" $left)" "255,255,255" || exit 1
click_dialog_units "$dialog" 207 52                 # "Bordi", at 167,45 size 81x14
expect_colour "edges, left half" "$(pixel_of "$result" $left)" "0,0,0" || exit 1

open_file "$dialog" "$work/clip.avi"
# The renderer's window carries the clip's file name. SDL names its window in a way xdotool's
# search does not match; the window tree shows the name.
for _ in $(seq 300); do
  xwininfo -root -tree | grep -q '"clip.avi"' && break
  sleep 0.2
done
xwininfo -root -tree | grep -q '"clip.avi"' || { echo "FAIL: no window \"clip.avi\" appeared" >&2; exit 1; }
echo "ok   the clip plays in the renderer's window"

leave_with_ok "$dialog" "$work"
