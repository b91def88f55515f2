#!/usr/bin/env bash
# Photos from a camera on a real screen, under a window manager (openbox, which frames the windows
# with title bars): the program opens a 4000 x 3000 photo, "Erosione" is clicked, then a 3000 x 4000
# one is opened with "Apri Immagine" and "Erosione" clicked again. Each time the frames, read with
# `xwininfo -frame`, must keep the dialog whole and clear, both picture windows wholly in the work
# area and apart, each showing its whole picture with its aspect (its four corners' colours).
#   photo_layout.sh PROGRAM TEMPLATE_TOOL     (needs an X display: scripts/with-xvfb.sh WxH)
# With MORVANE_SHOT_DIR set, a picture of the screen after each click is left there.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
e2e_start "$1" "$2"

start_window_manager

# Four flat quadrants, blue and green over red and white, as a camera's JPEG.
quadrants() {
  local w=$(( $1 / 2 )) h=$(( $2 / 2 ))
  convert -size ${w}x$h xc:'rgb(0,0,255)' -size ${w}x$h xc:'rgb(0,255,0)' +append \
    \( -size ${w}x$h xc:'rgb(255,0,0)' -size ${w}x$h xc:'rgb(255,255,255)' +append \) -append \
    -quality 92 "$3"
}
quadrants 4000 3000 "$work/landscape.jpg"
quadrants 3000 4000 "$work/portrait.jpg"

IFS=', ' read -r area_x area_y area_w area_h _ < <(xprop -root _NET_WORKAREA | sed 's/.*= //')
echo "     work area ${area_w}x$area_h at $area_x,$area_y"

# frame WINDOW: "X Y WIDTH HEIGHT" of the window with its frame and title bar: of the window
# manager's frame window, the client's ancestor that is a child of the root.
root_id=$(xwininfo -root | awk '/Window id:/ { print $4 }')
frame() {
  local window=$1 parent
  while parent=$(xwininfo -tree -id "$window" | awk '/Parent window id:/ { print $4 }') && [[ $parent != "$root_id" ]]; do
    window=$parent
  done
  xwininfo -frame -id "$window" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /^  Width:/ { w = $NF } /^  Height:/ { h = $NF } END { print x, y, w, h }'
}
# inside X Y W H: true when the rectangle lies in the work area.
inside() { (( $1 >= area_x && $2 >= area_y && $1 + $3 <= area_x + area_w && $2 + $4 <= area_y + area_h )); }
# apart A B: true when the rectangles (each "X Y W H") do not meet.
apart() {
  local ax ay aw ah bx by bw bh
  read -r ax ay aw ah <<<"$1"; read -r bx by bw bh <<<"$2"
  (( ax + aw <= bx || bx + bw <= ax || ay + ah <= by || by + bh <= ay ))
}

# settled: true once the window manager has framed and placed every window: their frames stopped
# moving since the last call (set last_frames= before the first).
settled() {
  local now
  now="$(frame "$dialog") $(frame "$original") $(frame "$result")"
  [[ "$now" == "${last_frames:-}" ]] && return 0
  last_frames=$now; sleep 0.3; return 1
}

# check_layout PICTURE_W PICTURE_H WHAT: the rules, for pictures of that size in both windows.
check_layout() {
  local pw=$1 ph=$2 what=$3 d o r name window w h x y
  last_frames=
  wait_until "the windows to settle" settled
  d=$(frame "$dialog"); o=$(frame "$original"); r=$(frame "$result")
  echo "     $what: dialog $d, original $o, result $r"
  for name in dialog original result; do
    eval "window=\$${name:0:1}"
    inside $window || { echo "FAIL $what: the $name ($window) is not wholly in the work area" >&2; return 1; }
  done
  read -r x y _ <<<"$d"
  (( x == area_x && y == area_y )) || { echo "FAIL $what: the dialog is at $x,$y, not the work area's corner" >&2; return 1; }
  apart "$d" "$o" || { echo "FAIL $what: the original covers the dialog" >&2; return 1; }
  apart "$d" "$r" || { echo "FAIL $what: the result covers the dialog" >&2; return 1; }
  apart "$o" "$r" || { echo "FAIL $what: the picture windows overlap" >&2; return 1; }
  echo "ok   $what: the dialog clear, both pictures in the work area and apart"
  for window in "$original" "$result"; do
    read -r w h < <(window_size "$window")
    # The picture's aspect, to the pixel the size rounds to (two at a scale factor of 2, where a
    # window's size is a whole number of logical pixels).
    (( (w * ph - h * pw) <= 2 * pw && (h * pw - w * ph) <= 2 * ph )) ||
      { echo "FAIL $what: a window of $w x $h has not the aspect of $pw x $ph" >&2; return 1; }
    expect_colour "$what, top-left" "$window" 4 4 "0,0,255"
    expect_colour "$what, top-right" "$window" $(( w - 5 )) 4 "0,255,0"
    expect_colour "$what, bottom-left" "$window" 4 $(( h - 5 )) "255,0,0"
    expect_colour "$what, bottom-right" "$window" $(( w - 5 )) $(( h - 5 )) "255,255,255"
  done
  if [[ -n "${MORVANE_SHOT_DIR:-}" ]]; then
    xdotool windowraise "$dialog"
    import -window root "$MORVANE_SHOT_DIR/layout-${area_w}x$area_h-${pw}x$ph.png"
  fi
}

start_program "$program" "$work" "$work/landscape.jpg"
dialog=$(wait_window Morvane)
original=$(wait_window "Immagine Originale")
expect_colour "the photo painted" "$original" 4 4 "0,0,255"
wait_until "the dialog painted" has_text_in "$dialog" "Erosione"
click_control "$dialog" "Erosione"
result=$(wait_window "Immagine Risultante")
check_layout 4000 3000 "landscape"

open_file "$dialog" "$work/portrait.jpg"
original_portrait() { read -r w h < <(window_size "$original"); (( h > w )); }
wait_until "the original laid out for the portrait photo" original_portrait
# The last result, still up until the next click, has moved out of the new original's way.
last_frames=
wait_until "the windows to settle" settled
apart "$(frame "$original")" "$(frame "$result")" ||
  { echo "FAIL: the last result covers the new photo: $(frame "$result") over $(frame "$original")" >&2; exit 1; }
apart "$(frame "$dialog")" "$(frame "$result")" || { echo "FAIL: the last result covers the dialog" >&2; exit 1; }
echo "ok   the last result moved out of the new photo's way"
click_control "$dialog" "Erosione"
result_portrait() { read -r w h < <(window_size "$result"); (( h > w )); }
wait_until "the result of the portrait photo" result_portrait
check_layout 3000 4000 "portrait"

leave_with_ok "$dialog" "$work"
