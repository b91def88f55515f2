#!/usr/bin/env bash
# The image windows under a real window manager (openbox), driven as a user drives them: a picture
# larger than the screen opens whole, scaled down, clear of the dialog; Ctrl+1 shows it at its real
# size, the window growing within the screen, and Ctrl+0 fits it again, keys pressed on the
# keyboard with the window focused;
# Ctrl+C puts the picture itself, full size, on the X clipboard for other programs.
#   image_windows.sh PROGRAM TEMPLATE_TOOL     (needs an X display: scripts/with-xvfb.sh)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
e2e_start "$1" "$2"

start_window_manager

# 3000 x 2000: four quadrants (blue, green / red, white) and a black square of 200 x 200 pixels in
# the middle, small on the screen while the picture is fitted, large at its real size.
convert -size 1500x1000 xc:'rgb(0,0,255)' -size 1500x1000 xc:'rgb(0,255,0)' +append \
  \( -size 1500x1000 xc:'rgb(255,0,0)' -size 1500x1000 xc:'rgb(255,255,255)' +append \) -append \
  -fill black -draw 'rectangle 1400,900 1599,1099' "BMP3:$work/large.bmp"

start_program "$program" "$work" "$work/large.bmp"
dialog=$(wait_window Morvane)
original=$(wait_window "Immagine Originale")
# A picture appearing takes the keyboard from nobody: the dialog keeps it.
dialog_active() { [[ $(xdotool getactivewindow 2>/dev/null) == "$dialog" ]]; }
wait_until "the dialog active" dialog_active
# The window manager gives the keyboard, if at all, as it maps a window: once the image window is
# mapped and shows its picture, whatever focus it was to take it has taken.
expect_colour "the image window painted" "$original" 4 4 "0,0,255"
dialog_active || { echo "FAIL: the image window took the keyboard from the dialog" >&2; exit 1; }
echo "ok   the dialog keeps the keyboard"

# The window's area, where it lies (xwininfo: xdotool counts the frame twice under a window manager)
# and the frame the window manager put around it: left, right, top, bottom.
read -r WIDTH HEIGHT < <(window_size "$original")
X=$(xwininfo -id "$original" | awk '/Absolute upper-left X/ { print $NF }')
Y=$(xwininfo -id "$original" | awk '/Absolute upper-left Y/ { print $NF }')
IFS=', ' read -r left right top bottom < <(xprop -id "$original" _NET_FRAME_EXTENTS | sed 's/.*= //')
read -r screen_width screen_height < <(xdotool getdisplaygeometry)
echo "     window $WIDTH x $HEIGHT at $X,$Y, frame $left $right $top $bottom, screen $screen_width x $screen_height"
(( X - left >= 0 && Y - top >= 0 && X + WIDTH + right <= screen_width && Y + HEIGHT + bottom <= screen_height )) ||
  { echo "FAIL: the window does not lie inside the screen" >&2; exit 1; }
(( WIDTH * 2000 - HEIGHT * 3000 <= 3000 && HEIGHT * 3000 - WIDTH * 2000 <= 3000 )) ||
  { echo "FAIL: $WIDTH x $HEIGHT has not the picture's aspect (3:2)" >&2; exit 1; }
# Clear of the dialog, whose frame is found the same way.
dialog_x=$(xwininfo -id "$dialog" | awk '/Absolute upper-left X/ { print $NF }')
dialog_y=$(xwininfo -id "$dialog" | awk '/Absolute upper-left Y/ { print $NF }')
read -r dialog_width dialog_height < <(window_size "$dialog")
(( X - left >= dialog_x + dialog_width + right || Y - top >= dialog_y + dialog_height + bottom )) ||
  { echo "FAIL: the window at $X,$Y covers the dialog ($dialog_width x $dialog_height at $dialog_x,$dialog_y)" >&2; exit 1; }
width=$WIDTH; height=$HEIGHT
expect_colour "fitted, top-left corner" "$original" 4 4 "0,0,255"
expect_colour "fitted, top-right corner" "$original" $(( width - 5 )) 4 "0,255,0"
expect_colour "fitted, bottom-left corner" "$original" 4 $(( height - 5 )) "255,0,0"
expect_colour "fitted, bottom-right corner" "$original" $(( width - 5 )) $(( height - 5 )) "255,255,255"

# 90 pixels right of and 30 above the middle: past the black square's edge while fitted (it is
# about 120 pixels wide), inside it at the real size (200).
probe_x=$(( width / 2 + 90 )); probe_y=$(( height / 2 - 30 ))
expect_colour "fitted, beside the square" "$original" $probe_x $probe_y "0,255,0"
xdotool windowactivate --sync "$original"
xdotool key ctrl+1
# The window grows towards the picture's real size, as far as the screen goes.
grown() { read -r WIDTH HEIGHT < <(window_size "$original"); (( WIDTH > width )); }
wait_until "the window grown for the real size" grown
probe_x=$(( WIDTH / 2 + 90 )); probe_y=$(( HEIGHT / 2 - 30 ))
(( WIDTH + left + right <= screen_width && HEIGHT + top + bottom <= screen_height )) ||
  { echo "FAIL: Ctrl+1 grew the window past the screen: $WIDTH x $HEIGHT" >&2; exit 1; }
expect_colour "Ctrl+1, real size, inside the square" "$original" $probe_x $probe_y "0,0,0"
xdotool key ctrl+0
expect_colour "Ctrl+0, fitted again" "$original" $probe_x $probe_y "0,255,0"
[[ $(wait_window "Immagine Originale") == "$original" ]] || { echo "FAIL: the title changed" >&2; exit 1; }

xdotool key ctrl+c
copied=$work/copied.png
clipboard_has_png() { xclip -selection clipboard -t image/png -o >"$copied" 2>/dev/null && [[ -s $copied ]]; }
wait_until "a picture on the clipboard" clipboard_has_png
read -r copied_size middle < <(convert "$copied" -format '%wx%h %[fx:int(255*p{1500,1000}.r)],%[fx:int(255*p{1500,1000}.g)]\n' info:)
[[ $copied_size == 3000x2000 && $middle == 0,0 ]] ||
  { echo "FAIL: the clipboard holds $copied_size (middle $middle), not the 3000x2000 picture" >&2; exit 1; }
echo "ok   Ctrl+C put the whole picture on the clipboard"

xdotool windowactivate --sync "$dialog"
leave_with_ok "$dialog" "$work"
