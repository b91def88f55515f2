#!/usr/bin/env bash
# The program as a user meets it: start it, click "Apri Immagine", type the path of an image into
# the file box, press Enter, click "Scanna e sbianca", then check what both image windows show and
# leave with OK. Each window is the size of the image, shown pixel for pixel, beside the dialog: the
# image's left half is green-dominant and turns white, its right half is blue and stays.
#   open_and_whiten.sh PROGRAM TEMPLATE_TOOL     (needs an X display: scripts/with-xvfb.sh)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
e2e_start "$1" "$2"

make_bands "$work/wide.bmp"

start_program "$program" "$work"

dialog=$(wait_window Morvane)
open_file "$dialog" "$work/wide.bmp"

original=$(wait_window "Immagine Originale")
click_control "$dialog" "Scanna e sbianca"
result=$(wait_window "Immagine Risultante")

read -r width height < <(window_size "$original")
# apart WINDOW WINDOW: true when the two windows' areas do not meet.
apart() {
  local WIDTH HEIGHT X Y SCREEN WINDOW ax ay aw ah
  eval "$(xdotool getwindowgeometry --shell "$1")"; ax=$X; ay=$Y; aw=$WIDTH; ah=$HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$2")"
  (( ax + aw <= X || X + WIDTH <= ax || ay + ah <= Y || Y + HEIGHT <= ay ))
}
for window in "$original" "$result"; do
  read -r w h < <(window_size "$window")
  [[ "$w $h" == "1600 300" ]] || { echo "FAIL: an image window is $w x $h, not the image's 1600 x 300" >&2; exit 1; }
  apart "$window" "$dialog" || { echo "FAIL: an image window covers the dialog" >&2; exit 1; }
done
apart "$original" "$result" || { echo "FAIL: the image windows cover each other" >&2; exit 1; }
echo "ok   both windows are the image's size, beside the dialog and apart"
middle=$(( height / 2 ))
expect_colour "original, left half" "$original" $(( width / 4 )) $middle "$green"
expect_colour "original, right half" "$original" $(( width * 3 / 4 )) $middle "$blue"
expect_colour "result, left half" "$result" $(( width / 4 )) $middle "255,255,255"
expect_colour "result, right half" "$result" $(( width * 3 / 4 )) $middle "$blue"

leave_with_ok "$dialog" "$work"
