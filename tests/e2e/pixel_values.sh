#!/usr/bin/env bash
# The values of a picture's pixels as a user reads them, under a real window manager (openbox):
# keys pressed on the keyboard zoom the image window in until each pixel shows its blue, green and
# red values inside it, and OCR (tesseract) reads them off the screen; the mouse resting on a pixel
# shows its place and values in a tooltip, read the same way.
#   pixel_values.sh PROGRAM TEMPLATE_TOOL     (needs an X display: scripts/with-xvfb.sh)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
program=$(realpath "$1")
load_template "$2"
command -v tesseract >/dev/null || { echo "FAIL: tesseract is missing (scripts/packages.txt)" >&2; exit 1; }

use_work_dir

start_window_manager

# 480 x 360 in four flat quadrants of known samples (as the picture stores them: B G R): green,
# a light grey, a dark brown, red. Zooming in about the middle shows a few pixels of each.
declare -A samples=([top_left]="12 200 40" [top_right]="240 230 220" [bottom_left]="30 60 90" [bottom_right]="0 0 255")
rgb() { local b g r; read -r b g r <<<"${samples[$1]}"; echo "rgb($r,$g,$b)"; }
convert -size 240x180 "xc:$(rgb top_left)" -size 240x180 "xc:$(rgb top_right)" +append \
  \( -size 240x180 "xc:$(rgb bottom_left)" -size 240x180 "xc:$(rgb bottom_right)" +append \) -append \
  "BMP3:$work/quadrants.bmp"

start_program "$program" "$work" "$work/quadrants.bmp"
dialog=$(wait_window Morvane)
original=$(wait_window "Immagine Originale")
read -r width height < <(window_size "$original")
expect_colour "shown, top-left quadrant" "$original" 10 10 "40,200,12"

# ocr_quadrant NAME: the text OCR reads in the window's quarter that shows quadrant NAME, the text
# turned black on white whatever shade the window wrote it in (what differs from the quadrant's own
# colour is text) and enlarged smoothly for
# tesseract (enlarged pixel for pixel, a "0" reads "G"), with
# every space taken out ("B 12" reads "B12").
ocr_quadrant() {
  local shot=$work/shot.png x=0 y=0 r g b
  [[ $1 == *right ]] && x=$(( width / 2 ))
  [[ $1 == bottom* ]] && y=$(( height / 2 ))
  read -r b g r <<<"${samples[$1]}"
  xdotool windowraise "$original"
  import -window "$original" "$shot" 2>/dev/null || return 1
  # Clear of the scroll bars at the right and bottom edges; the largest of the three channels'
  # differences, so that black on red counts as much as black on white.
  convert "$shot" -crop "$(( width / 2 - 20 ))x$(( height / 2 - 20 ))+$x+$y" +repage \
    \( +clone -fill "rgb($r,$g,$b)" -colorize 100 \) -compose difference -composite \
    -separate -evaluate-sequence Max -normalize -negate -resize 300% "$work/$1.png"
  tesseract "$work/$1.png" - --psm 6 2>/dev/null | tr -d ' \t'
}

# OCR reads a lone zero as the letter: the values have no "O" of their own.
zeros() { tr 'Oo' '00'; }

# reads_values NAME: true when OCR reads the quadrant's three values, each as its letter and number.
reads_values() {
  local text b g r
  text=$(ocr_quadrant "$1" | zeros) || return 1
  read -r b g r <<<"${samples[$1]}"
  grep -q "B$b" <<<"$text" && grep -q "G$g" <<<"$text" && grep -q "R$r" <<<"$text"
}

xdotool windowactivate --sync "$original"
# Nineteen steps of a quarter: 1.25^19, about 69 screen pixels a picture pixel.
for _ in $(seq 19); do xdotool key ctrl+plus; done
for quadrant in top_left top_right bottom_left bottom_right; do
  if ! wait_until "the values of the $quadrant quadrant read by OCR" reads_values "$quadrant"; then
    echo "     last read: $(ocr_quadrant "$quadrant" | tr '\n' ' ')" >&2
    exit 1
  fi
  echo "ok   $quadrant: B G R ${samples[$quadrant]} read in its pixels"
done

# Back to 1:1, back to work in the dialog, and rest the mouse on a pixel of the red quadrant: its
# tooltip names it, though the image window is not the active one.
xdotool key ctrl+1
expect_colour "Ctrl+1, real size" "$original" 10 10 "40,200,12"
xdotool windowactivate --sync "$dialog"
X=$(xwininfo -id "$original" | awk '/Absolute upper-left X/ { print $NF }')
Y=$(xwininfo -id "$original" | awk '/Absolute upper-left Y/ { print $NF }')
xdotool mousemove $(( X + 300 )) $(( Y + 250 ))
# The tooltip appears below and right of the pointer; it is read off the whole screen there.
reads_tooltip() {
  local text
  import -window root -crop 500x120+$(( X + 290 ))+$(( Y + 250 )) +repage "$work/tip.png" 2>/dev/null || return 1
  convert "$work/tip.png" -colorspace Gray -resize 300% "$work/tip-big.png"
  text=$(tesseract "$work/tip-big.png" - --psm 6 2>/dev/null | tr -d ' \t' | zeros)
  grep -q "x300,y250" <<<"$text" && grep -q "B0G0R255" <<<"$text"
}
if ! wait_until "the tooltip \"x 300, y 250 · B 0 G 0 R 255\"" reads_tooltip; then
  echo "     last read: $(tesseract "$work/tip-big.png" - --psm 6 2>/dev/null | tr '\n' ' ')" >&2
  exit 1
fi
echo "ok   the tooltip names the pixel under the mouse and its values"

xdotool windowactivate --sync "$dialog"
leave_with_ok "$dialog" "$work"
