#!/usr/bin/env bash
# Looking at a clip frame by frame through the keyboard (XTEST, as xdotool presses keys): an H.264
# clip with B-frames whose every picture carries its number in its lower half (bit k white or black
# in the stripe at x = 40k) opens from the command line; Space pauses; '.' shows the next picture
# and ',' the one before (past the pictures kept, from the key frame before it), each read back
# from the screen, with its number in the position box; Shift+Right moves exactly one second; 's'
# saves the picture, and the number is read back from the saved file, at the clip's size.
#   step_keys.sh PROGRAM TEMPLATE_TOOL      (needs an X display)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
e2e_start "$1" "$2"

rate=25
codec=(-c:v libx264 -qp 10 -bf 3 -g 100 -keyint_min 100 -sc_threshold 0)
ffmpeg -hide_banner -loglevel error -encoders 2>/dev/null | grep -q libx264 || codec=(-c:v mpeg4 -q:v 2 -bf 2 -g 100)
ffmpeg -hide_banner -loglevel error -nostdin -f lavfi \
  -i "color=c=black:s=640x360:r=$rate:d=30,format=yuv420p,geq=lum='if(gt(Y\,H/2)\,255*mod(floor(N/pow(2\,floor(X/40)))\,2)\,40)':cb=128:cr=128" \
  "${codec[@]}" "$work/clip.avi"

start_program "$program" "$work" clip.avi
dialog=$(wait_window Morvane)
focus_clip_window clip.avi

# number_in FILE: the number the picture in FILE carries, read from its stripes at 3/4 of its height.
number_in() {
  local file=$1 width height
  read -r width height < <(identify -format '%w %h' "$file")
  local points=() k
  for k in $(seq 0 15); do points+=("%[fx:int(255*p{$(( (40 * k + 20) * width / 640 )),$(( height * 3 / 4 ))}.r)]"); done
  local values number=0
  values=$(convert "$file" -format "${points[*]}" info:)
  k=0
  for v in $values; do (( v > 128 )) && number=$(( number | (1 << k) )); k=$(( k + 1 )); done
  echo "$number"
}
# on_screen: the number of the picture in the window now.
on_screen() {
  local shot
  shot=$(mktemp --suffix=.png)
  import -window "$window" "$shot" 2>/dev/null && number_in "$shot"
  rm -f "$shot"
}
# box_text: the position box (top-left), read by tesseract from a crop scaled up 3x.
box_text() {
  local shot
  shot=$(mktemp --suffix=.png)
  import -window "$window" "$shot" 2>/dev/null && convert "$shot" -crop 420x60+0+0 -resize 300% -negate "$shot"
  tesseract "$shot" - --psm 7 2>/dev/null | tr -d '\f'
  rm -f "$shot"
}
# expect_picture NAME N: waits for picture N on screen.
expect_picture() {
  local name=$1 want=$2 seen= deadline=$(( SECONDS + wait_limit_s ))
  while :; do
    seen=$(on_screen || true)
    if [[ "$seen" == "$want" ]]; then echo "ok   $name: picture $want"; return 0; fi
    if (( SECONDS >= deadline )); then echo "FAIL $name: picture ${seen:-none} (expected $want)" >&2; return 1; fi
    sleep 0.05
  done
}
# expect_box NAME N: waits for the position box to give picture N.
expect_box() {
  local name=$1 want=$2 text= deadline=$(( SECONDS + 10 ))
  while :; do
    text=$(box_text || true)
    if [[ "$text" =~ fotogramma[[:space:]]*([0-9]+) && "${BASH_REMATCH[1]}" == "$want" ]]; then
      echo "ok   $name: the box says \"$text\""
      return 0
    fi
    if (( SECONDS >= deadline )); then echo "FAIL $name: the box says \"$text\" (expected fotogramma $want)" >&2; return 1; fi
    sleep 0.05
  done
}

# Let it play a little past the first key frame, so that stepping back has to decode.
past_the_key_frame() { local n; n=$(on_screen || echo 0); (( n > 110 )); }
wait_until "playback past the second key frame" past_the_key_frame
xdotool key space
# Paused, the picture holds: two looks in a row agree.
last=-1
holds() { local n; n=$(on_screen || echo -2); [[ "$n" == "$last" ]] || { last=$n; return 1; }; }
wait_until "the picture to hold" holds
paused=$last
echo "ok   paused on picture $paused"

xdotool key period
expect_picture "'.'" $(( paused + 1 ))
expect_box "'.'" $(( paused + 1 ))
xdotool key period
expect_picture "'.' again" $(( paused + 2 ))
xdotool key comma
expect_picture "','" $(( paused + 1 ))
xdotool key comma
expect_picture "',' to the picture the pause began on" "$paused"
xdotool key comma
expect_picture "',' before it, decoded from the key frame before" $(( paused - 1 ))
expect_box "','" $(( paused - 1 ))
xdotool key shift+Right
expect_picture "Shift+Right, one second exactly" $(( paused - 1 + rate ))

xdotool key s
saved_file() { ls "$work"/clip-*.png >/dev/null 2>&1; }
wait_until "the saved picture" saved_file
saved=$(ls "$work"/clip-*.png | head -1)
[[ "$(identify -format '%wx%h' "$saved")" == 640x360 ]] || { echo "FAIL: the saved picture is $(identify -format '%wx%h' "$saved")" >&2; exit 1; }
number=$(number_in "$saved")
(( number == paused - 1 + rate )) || { echo "FAIL: the saved picture carries $number (expected $(( paused - 1 + rate )))" >&2; exit 1; }
echo "ok   's' saved $(basename "$saved"), picture $number, 640x360"

xdotool key Escape
renderer_gone() { ! xwininfo -id "$window" 2>/dev/null | grep -q IsViewable; }
wait_until "the clip's window to close" renderer_gone
leave_with_ok "$dialog" "$work"
