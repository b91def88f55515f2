#!/usr/bin/env bash
# The clip's window as a player, through the keyboard (XTEST, as xdotool presses keys): a 90 s clip
# whose picture is one grey for each second (lighter by the second) opens from the command line;
# Space pauses and shows the position; Right, Up, Down, Left and Home move while paused, each
# showing the picture of the second it lands on and staying paused; a held Right moves and stops
# moving when let go; Space resumes; Escape closes the window, and the dialog lists the filters.
#   seek_keys.sh PROGRAM TEMPLATE_TOOL      (needs an X display)
# With MORVANE_E2E_SHOTS=DIR the window is saved there with its position box showing.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
program=$(realpath "$1")
load_template "$2"

use_work_dir

# Luma 16 + 2 per second: second S shows grey (2 S) * 255 / 219. A key frame starts each second.
ffmpeg -hide_banner -loglevel error -nostdin -f lavfi \
  -i "color=c=black:s=320x240:r=25:d=90,format=yuv420p,geq=lum='16+2*floor(N/25)':cb=128:cr=128" \
  -c:v mpeg4 -q:v 2 -g 25 -sc_threshold 1000000000 "$work/clip.avi"
grey_of() { echo $(( (2 * $1 * 255 + 109) / 219 )); }

start_program "$program" "$work" clip.avi
dialog=$(wait_window Morvane)
wait_renderer clip.avi
window=$(xwininfo -root -tree | grep -F '"clip.avi"' | awk '{ print $1 }' | head -1)
[[ -n "$window" ]] || { echo "FAIL: no id for the clip's window" >&2; exit 1; }
xdotool windowfocus --sync "$window"

centre_grey() { pixel_of "$window" 160 120 | cut -d, -f1; }
# expect_second NAME S: the picture is that of second S (within one grey step of it).
expect_second() {
  local name=$1 want seen deadline=$(( SECONDS + wait_limit_s ))
  want=$(grey_of "$2")
  while :; do
    seen=$(centre_grey)
    if [[ -n "$seen" ]] && (( seen - want <= 1 && want - seen <= 1 )); then echo "ok   $name: second $2"; return 0; fi
    if (( SECONDS >= deadline )); then echo "FAIL $name: grey $seen, expected $want (second $2)" >&2; return 1; fi
    sleep 0.1
  done
}
# corner_brightest: the brightest pixel of the window's top-left corner, where the position box
# goes; the picture there is a dark grey, the box's text white.
corner_brightest() {
  local shot
  shot=$(mktemp --suffix=.png)
  import -window "$window" "$shot" 2>/dev/null || { rm -f "$shot"; echo 0; return; }
  convert "$shot" -crop 150x40+0+0 -colorspace Gray -format '%[fx:int(255*maxima)]\n' info:
  rm -f "$shot"
}
box_shown() { (( $(corner_brightest) > 200 )); }
box_gone() { (( $(corner_brightest) < 60 )); }

# Paused in the first second, the position shows, then goes.
xdotool key space
wait_until "the position box after Space" box_shown
echo "ok   Space pauses and shows the position"
wait_until "the position box to go" box_gone
expect_second "paused" 0
paused_grey=$(centre_grey)
sleep 1
[[ "$(centre_grey)" == "$paused_grey" ]] || { echo "FAIL: the picture moved while paused" >&2; exit 1; }

# Moves while paused: each shows its second and stays there.
move() {  # move KEY SECOND
  xdotool key "$1"
  expect_second "$1 while paused" "$2"
  if [[ -n "${MORVANE_E2E_SHOTS:-}" && "$1" == Up ]]; then
    mkdir -p "$MORVANE_E2E_SHOTS"
    import -window "$window" "$MORVANE_E2E_SHOTS/seek-position-box.png"
  fi
  wait_until "the position box after $1" box_shown_or_light
  sleep 1.2
  expect_second "$1, still paused" "$2"
}
# Past 17 s the picture is too light for the corner test: the box is looked for only before.
box_shown_or_light() { (( $(grey_of "$current") > 50 )) || box_shown; }
current=5; move Right 5
current=10; move Right 10
current=70; move Up 70
current=10; move Down 10
current=5; move Left 5
current=0; move Home 0

# A held key moves on while held, and stops when let go: no moves pile up behind it.
# (The X server repeats a held key after 660 ms, 25 times a second: 0.9 s is a handful of moves.)
xdotool keydown Right
sleep 0.9
xdotool keyup Right
sleep 0.5
held=$(centre_grey)
(( held > $(grey_of 5) )) || { echo "FAIL: holding Right did not move (grey $held)" >&2; exit 1; }
sleep 1.5
[[ "$(centre_grey)" == "$held" ]] || { echo "FAIL: the picture went on moving after Right was let go" >&2; exit 1; }
echo "ok   a held Right moves, and stops when let go (grey $held)"

# Resumed, it plays on from there.
xdotool key space

sleep 1.5
(( $(centre_grey) > held )) || { echo "FAIL: Space did not resume" >&2; exit 1; }
echo "ok   Space resumes"

xdotool key Escape
renderer_gone() { ! xwininfo -root -tree | grep -qF '"clip.avi"'; }
wait_until "the clip's window to close" renderer_gone
echo "ok   Escape closes the window"
leave_with_ok "$dialog" "$work"
