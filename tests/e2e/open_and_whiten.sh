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

make_bands "$work/wide.bmp"

start_program "$program" "$work"

dialog=$(wait_window Morvane)
open_file "$dialog" "$work/wide.bmp"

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

leave_with_ok "$dialog" "$work"
