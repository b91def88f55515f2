# Helpers for driving the program on an X display as a user would, with xdotool and ImageMagick.

# wait_window TITLE: prints the id of the visible window titled exactly TITLE, waiting up to 60 s
# (a loaded machine, or a sanitizer build, starts slowly).
wait_window() {
  local id
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true)
    if [[ -n "$id" ]]; then echo "$id"; return 0; fi
    sleep 0.2
  done
  echo "no window \"$1\" appeared" >&2
  return 1
}

# click_dialog_units WINDOW DU_X DU_Y: clicks the point of the main dialog given in dialog units.
# The dialog is 320 by 78 units, so its size on the screen gives the units' size in pixels.
click_dialog_units() {
  local WIDTH HEIGHT X Y SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove --window "$1" $(( $2 * WIDTH / 320 )) $(( $3 * HEIGHT / 78 )) click 1
}

# pixel_of WINDOW X Y: the colour at (X, Y) of the window's contents, as "R,G,B".
pixel_of() {
  local shot
  shot=$(mktemp --suffix=.png)
  xdotool windowraise "$1"
  sleep 0.5
  import -window "$1" "$shot"
  convert "$shot" -format '%[fx:int(255*p{'"$2,$3"'}.r)],%[fx:int(255*p{'"$2,$3"'}.g)],%[fx:int(255*p{'"$2,$3"'}.b)]' info:
  rm -f "$shot"
}

# window_size WINDOW: prints "WIDTH HEIGHT".
window_size() {
  local WIDTH HEIGHT X Y SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "$WIDTH $HEIGHT"
}

# expect_colour NAME ACTUAL EXPECTED: fails unless each channel is within 2 of the expected one.
expect_colour() {
  local actual expected i d
  IFS=, read -r -a actual <<<"$2"
  IFS=, read -r -a expected <<<"$3"
  if (( ${#actual[@]} != 3 )); then
    echo "FAIL $1: no colour read (\"$2\")" >&2
    return 1
  fi
  for i in 0 1 2; do
    d=$(( actual[i] - expected[i] ))
    if (( d > 2 || d < -2 )); then
      echo "FAIL $1: colour $2, expected $3" >&2
      return 1
    fi
  done
  echo "ok   $1: $2"
}

# The test image: 800 x 300 pixels of a green-dominant colour beside 800 x 300 of blue. It is wider
# than HighGUI's toolbar, so it is shown pixel for pixel.
green="30,200,20"
blue="30,40,200"
make_bands() {
  convert -size 800x300 "xc:rgb($green)" -size 800x300 "xc:rgb($blue)" +append "BMP3:$1"
}

# start_program PROGRAM WORKDIR: starts the program in WORKDIR, its stderr kept there; sets $pid.
start_program() {
  cd "$2"
  "$1" 2>"$2/stderr" &
  pid=$!
}

# leave_with_ok DIALOG WORKDIR: clicks OK and expects the program to end by itself with status 0.
leave_with_ok() {
  click_dialog_units "$1" 288 15                    # OK, at 263,7 size 50x16
  for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
  if kill -0 "$pid" 2>/dev/null; then echo "FAIL: the program did not end after OK" >&2; return 1; fi
  local status=0
  wait "$pid" || status=$?
  pid=
  cat "$2/stderr" >&2
  (( status == 0 )) || { echo "FAIL: the program ended with status $status" >&2; return 1; }
  echo "ok   the program ended cleanly after OK"
}

# open_file DIALOG PATH: "Apri Immagine", the path typed into the file box, Enter.
open_file() {
  click_dialog_units "$1" 36 14                     # "Apri Immagine", at 7,7 size 58x14
  local box
  box=$(wait_window "Open Image")
  xdotool windowfocus --sync "$box"
  xdotool type --delay 10 "$2"
  xdotool key Return
}
