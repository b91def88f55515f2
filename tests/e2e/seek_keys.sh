#!/usr/bin/env bash
# The clip's window as a player, through the keyboard (XTEST, as xdotool presses keys): a 90 s clip
# whose picture is one grey for each second (lighter by the second) opens from the command line;
# Space pauses and shows the position; Right, Up, Down, Left and Home move while paused, each
# showing the picture of the second it lands on and staying paused; a held Right moves and stops
# moving when let go; Space resumes; Escape closes the window, and OK ends the program cleanly.
#   seek_keys.sh PROGRAM TEMPLATE_TOOL      (needs an X display)
# With MORVANE_E2E_SHOTS=DIR the window is saved there with its position box showing.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
e2e_start "$1" "$2"

# Luma 16 + 2 per second: second S shows grey (2 S) * 255 / 219. A key frame starts each second. The
# top-left corner, where the position box goes, stays black: the box's white text shows there on any
# second, and its going is an event to wait for.
ffmpeg -hide_banner -loglevel error -nostdin -f lavfi \
  -i "color=c=black:s=320x240:r=25:d=90,format=yuv420p,geq=lum='if(lt(X\,160)*lt(Y\,48)\,16\,16+2*floor(N/25))':cb=128:cr=128" \
  -c:v mpeg4 -q:v 2 -g 25 -sc_threshold 1000000000 "$work/clip.avi"
grey_of() { echo $(( (2 * $1 * 255 + 109) / 219 )); }

start_program "$program" "$work" clip.avi
dialog=$(wait_window Morvane)
focus_clip_window clip.avi

# look: one screenshot of the window; sets $grey (the centre's grey) and $corner (the brightest
# pixel of the top-left corner, where the position box goes: the picture there is black, the box's
# text white).
look() {
  local shot
  shot=$(mktemp --suffix=.png)
  grey= corner=0
  if import -window "$window" "$shot" 2>/dev/null; then
    grey=$(convert "$shot" -format '%[fx:int(255*p{160,120}.r)]' info:)
    corner=$(convert "$shot" -crop 150x40+0+0 -colorspace Gray -format '%[fx:int(255*maxima)]' info:)
  fi
  rm -f "$shot"
}
centre_grey() { look; echo "$grey"; }
box_shown() { look; (( corner > 200 )); }
box_gone() { look; (( corner < 60 )); }

# expect_second NAME S [box]: waits for the picture of second S (within one grey step of it); with
# "box", also for the position box over it, which shows with the new picture for a second.
expect_second() {
  local name=$1 want deadline=$(( SECONDS + wait_limit_s )) boxed=
  want=$(grey_of "$2")
  [[ "${3:-}" == box ]] || boxed=yes
  while :; do
    look
    if [[ -n "$grey" ]] && (( grey - want <= 1 && want - grey <= 1 )); then
      (( corner > 200 )) && boxed=yes
      if [[ -n "$boxed" ]]; then echo "ok   $name: second $2${3:+, with the position}"; return 0; fi
    fi
    if (( SECONDS >= deadline )); then
      echo "FAIL $name: grey $grey (expected $want, second $2), corner $corner${3:+, position box: ${boxed:-not seen}}" >&2
      return 1
    fi
    sleep 0.05
  done
}

# Paused in the first second, the position shows, then goes; the picture holds meanwhile.
xdotool key space
wait_until "the position box after Space" box_shown
paused_grey=$(centre_grey)
echo "ok   Space pauses and shows the position"
wait_until "the position box to go" box_gone
expect_second "paused" 0
[[ "$(centre_grey)" == "$paused_grey" ]] || { echo "FAIL: the picture moved while paused" >&2; exit 1; }

# Moves while paused: each shows its second and its position, and stays there.
move() {  # move KEY SECOND
  xdotool key "$1"
  expect_second "$1 while paused" "$2" box
  if [[ -n "${MORVANE_E2E_SHOTS:-}" && "$1" == Right && "$2" == 10 ]]; then
    mkdir -p "$MORVANE_E2E_SHOTS"
    import -window "$window" "$MORVANE_E2E_SHOTS/seek-position-box.png"
  fi
  wait_until "the position box to go" box_gone
  expect_second "$1, still paused" "$2"
}
move Right 5
move Right 10
move Up 70
move Down 10
move Left 5
move Home 0

# A held key moves on while held, and stops when let go: no moves pile up behind it.
# (The X server repeats a held key after 660 ms, 25 times a second: held 0.9 s, the key repeats a
# handful of times; the hold itself is the user's, not a wait for anything.)
xdotool keydown Right
sleep 0.9
xdotool keyup Right
# Each move shows the box for a second: once it has gone, the last move is a second old.
wait_until "the position box to go after the last move" box_gone
held=$(centre_grey)
(( held > $(grey_of 5) )) || { echo "FAIL: holding Right did not move (grey $held)" >&2; exit 1; }
box_gone && [[ "$(centre_grey)" == "$held" ]] || { echo "FAIL: the picture went on moving after Right was let go" >&2; exit 1; }
echo "ok   a held Right moves, and stops when let go (grey $held)"

# Resumed, it plays on from there.
xdotool key space
moved_on() { (( $(centre_grey) > held )); }
wait_until "playback to go on after Space" moved_on
echo "ok   Space resumes"

xdotool key Escape
# The window goes off the screen at once; the player lets it go with the graph, when the next file
# is opened.
renderer_gone() { ! xwininfo -id "$window" 2>/dev/null | grep -q IsViewable; }
wait_until "the clip's window to close" renderer_gone
echo "ok   Escape closes the window"
leave_with_ok "$dialog" "$work"
