#!/usr/bin/env bash
# The program as a user meets it: start it, click "Apri Immagine", type the path of an image into
# the file box, press Enter, click "Scanna e sbianca", then check what both image windows show and
# leave with OK. The image is wider than HighGUI's toolbar, so it is shown pixel for pixel: its
# left half is green-dominant and turns white, its right half is blue and stays.
#   open_and_whiten.sh PROGRAM      (needs an X display: run it under xvfb-run)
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

green="30,200,20"
blue="30,40,200"
convert -size 800x300 "xc:rgb($green)" -size 800x300 "xc:rgb($blue)" +append "BMP3:$work/wide.bmp"

cd "$work"
"$program" 2>"$work/stderr" &
pid=$!

dialog=$(wait_window Morvane)
click_dialog_units "$dialog" 36 14                  # "Apri Immagine", at 7,7 size 58x14
box=$(wait_window "Open Image")
xdotool windowfocus --sync "$box"
xdotool type --delay 10 "$work/wide.bmp"
xdotool key Return

original=$(wait_window "Immagine Originale")
click_dialog_units "$dialog" 207 33                 # "Scanna e sbianca", at 167,26 size 80x14
result=$(wait_window "Immagine Risultante")

read -r width height < <(window_size "$original")
(( width >= 1600 )) || { echo "FAIL: \"Immagine Originale\" is $width pixels wide" >&2; exit 1; }
middle=$(( height / 2 ))
expect_colour "original, left half" "$(pixel_of "$original" $(( width / 4 )) $middle)" "$green" || exit 1
expect_colour "original, right half" "$(pixel_of "$original" $(( width * 3 / 4 )) $middle)" "$blue" || exit 1
expect_colour "result, left half" "$(pixel_of "$result" $(( width / 4 )) $middle)" "255,255,255" || exit 1
expect_colour "result, right half" "$(pixel_of "$result" $(( width * 3 / 4 )) $middle)" "$blue" || exit 1

click_dialog_units "$dialog" 288 15                 # OK, at 263,7 size 50x16
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
if kill -0 "$pid" 2>/dev/null; then echo "FAIL: the program did not end after OK" >&2; exit 1; fi
status=0
wait "$pid" || status=$?
pid=
cat "$work/stderr" >&2
(( status == 0 )) || { echo "FAIL: the program ended with status $status" >&2; exit 1; }
echo "ok   the program ended cleanly after OK"
