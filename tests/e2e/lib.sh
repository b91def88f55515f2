# Helpers for driving the program on an X display as a user would, with xdotool and ImageMagick.
# Every wait polls for the awaited state, up to a bound, and says what did not come.

# How long a wait lasts at most: a loaded machine, or a sanitizer build, is slow.
wait_limit_s=60

# wait_until DESCRIPTION COMMAND...: runs COMMAND every 0.1 s until it succeeds; fails after
# $wait_limit_s seconds with "timed out waiting for DESCRIPTION".
wait_until() {
  local what=$1; shift
  local deadline=$(( SECONDS + wait_limit_s ))
  until "$@"; do
    if (( SECONDS >= deadline )); then
      echo "FAIL: timed out after ${wait_limit_s} s waiting for $what" >&2
      return 1
    fi
    sleep 0.1
  done
}

# wait_window TITLE: prints the id of the visible window titled exactly TITLE, once there is one.
wait_window() {
  local id=
  find_window() { id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true); [[ -n "$id" ]]; }
  wait_until "a window \"$1\"" find_window "$1" || return 1
  echo "$id"
}

# load_template TOOL: reads the main dialog's template from the program's resources (TOOL is the
# build's print_dialog_template), so clicks follow the template wherever it puts the controls.
load_template() {
  template=$("$1") || { echo "FAIL: cannot read the dialog template with $1" >&2; return 1; }
  [[ -n "$template" ]]
}

# control_field TEXT FIELD: a field of the control captioned TEXT (x y cx cy: 3 4 5 6).
control_field() {
  awk -F'\t' -v text="$1" -v field="$2" '$1 == "control" && $7 == text { print $field; found = 1 }
    END { exit !found }' <<<"$template" || { echo "FAIL: no control \"$1\" in the template" >&2; return 1; }
}

# dialog_size_units: the dialog's size in dialog units, "CX CY".
dialog_size_units() {
  awk -F'\t' '$1 == "dialog" { print $2, $3 }' <<<"$template"
}

# click_control DIALOG TEXT: clicks the middle of the control captioned TEXT. The dialog's size on
# the screen, against its size in units, gives the units' size in pixels.
click_control() {
  local WIDTH HEIGHT X Y SCREEN WINDOW x y cx cy ux uy
  x=$(control_field "$2" 3) && y=$(control_field "$2" 4) && cx=$(control_field "$2" 5) && cy=$(control_field "$2" 6) || return 1
  read -r ux uy < <(dialog_size_units)
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove --window "$1" $(( (2 * x + cx) * WIDTH / (2 * ux) )) $(( (2 * y + cy) * HEIGHT / (2 * uy) )) click 1
}

# control_rect_px DIALOG TEXT: the control's rectangle in the dialog's pixels, "X Y WIDTH HEIGHT".
control_rect_px() {
  local WIDTH HEIGHT X Y SCREEN WINDOW x y cx cy ux uy
  x=$(control_field "$2" 3) && y=$(control_field "$2" 4) && cx=$(control_field "$2" 5) && cy=$(control_field "$2" 6) || return 1
  read -r ux uy < <(dialog_size_units)
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo $(( x * WIDTH / ux )) $(( y * HEIGHT / uy )) $(( cx * WIDTH / ux )) $(( cy * HEIGHT / uy ))
}

# has_text_in DIALOG TEXT: true when the control captioned TEXT is painted (light on the whole)
# and shows text (dark pixels) now. The dialog is raised first: another window may cover it.
has_text_in() {
  local x y w h shot mean darkest
  read -r x y w h < <(control_rect_px "$1" "$2") || return 1
  xdotool windowraise "$1"
  shot=$(mktemp --suffix=.png)
  import -window "$1" "$shot" 2>/dev/null || { rm -f "$shot"; return 1; }
  read -r mean darkest < <(convert "$shot" -crop "$(( w - 8 ))x$(( h - 8 ))+$(( x + 4 ))+$(( y + 4 ))" \
    -colorspace Gray -format '%[fx:int(255*mean)] %[fx:int(255*minima)]\n' info:)
  rm -f "$shot"
  (( mean > 200 && darkest < 100 ))
}

# pixel_of WINDOW X Y: the colour at (X, Y) of the window's contents now, as "R,G,B".
pixel_of() {
  local shot
  shot=$(mktemp --suffix=.png)
  xdotool windowraise "$1"
  import -window "$1" "$shot" 2>/dev/null || { rm -f "$shot"; return 0; }
  convert "$shot" -format '%[fx:int(255*p{'"$2,$3"'}.r)],%[fx:int(255*p{'"$2,$3"'}.g)],%[fx:int(255*p{'"$2,$3"'}.b)]' info:
  rm -f "$shot"
}

# window_size WINDOW: prints "WIDTH HEIGHT".
window_size() {
  local WIDTH HEIGHT X Y SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "$WIDTH $HEIGHT"
}

# colour_near ACTUAL EXPECTED: true when each channel is within 2 of the expected one.
colour_near() {
  local actual expected i d
  IFS=, read -r -a actual <<<"$1"
  IFS=, read -r -a expected <<<"$2"
  (( ${#actual[@]} == 3 )) || return 1
  for i in 0 1 2; do
    d=$(( actual[i] - expected[i] ))
    (( d <= 2 && d >= -2 )) || return 1
  done
}

# expect_colour NAME WINDOW X Y EXPECTED: waits until the window shows EXPECTED at (X, Y) (a
# window repaints some time after the click that changed it); fails with the last colour seen.
expect_colour() {
  local name=$1 window=$2 x=$3 y=$4 expected=$5 seen= deadline=$(( SECONDS + wait_limit_s ))
  while :; do
    seen=$(pixel_of "$window" "$x" "$y")
    if colour_near "$seen" "$expected"; then echo "ok   $name: $seen"; return 0; fi
    if (( SECONDS >= deadline )); then
      echo "FAIL $name: colour \"$seen\" for ${wait_limit_s} s, expected $expected" >&2
      return 1
    fi
    sleep 0.1
  done
}

# The test image: 800 x 300 pixels of a green-dominant colour beside 800 x 300 of blue, shown pixel
# for pixel.
green="30,200,20"
blue="30,40,200"
make_bands() {
  convert -size 800x300 "xc:rgb($green)" -size 800x300 "xc:rgb($blue)" +append "BMP3:$1"
}

# start_program PROGRAM WORKDIR [ARGS...]: starts the program in WORKDIR, its stderr kept there;
# sets $pid.
start_program() {
  local program=$1 dir=$2; shift 2
  cd "$dir"
  "$program" "$@" 2>"$dir/stderr" &
  pid=$!
}

# wait_for_exit: waits for the program started last to end by itself; sets $status.
wait_for_exit() {
  program_ended() { ! kill -0 "$pid" 2>/dev/null; }
  wait_until "the program to end" program_ended || return 1
  status=0
  wait "$pid" || status=$?
  pid=
}

# leave_with_ok DIALOG WORKDIR: clicks OK and expects the program to end by itself with status 0.
leave_with_ok() {
  click_control "$1" OK || return 1
  wait_for_exit || return 1
  cat "$2/stderr" >&2
  (( status == 0 )) || { echo "FAIL: the program ended with status $status" >&2; return 1; }
  echo "ok   the program ended cleanly after OK"
}

# open_file DIALOG PATH: "Apri Immagine", the path typed into the file box, Enter.
open_file() {
  click_control "$1" "Apri Immagine" || return 1
  local box
  box=$(wait_window "Open Image") || return 1
  xdotool windowfocus --sync "$box"
  xdotool type --delay 10 "$2"
  xdotool key Return
}

# close_box TITLE: waits for the box titled TITLE, presses Enter in it as the user does, and waits
# for it to go.
close_box() {
  local box
  box=$(wait_window "$1") || return 1
  xdotool windowfocus --sync "$box" key Return
  box_gone() { ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
  wait_until "the box \"$1\" to close" box_gone "$1"
}

# wait_renderer TITLE: waits for the video renderer's window, which carries the clip's file name.
# SDL names its window in a way xdotool's search does not match; the window tree shows the name.
wait_renderer() {
  local title=$1
  renderer_shown() { xwininfo -root -tree | grep -qF "\"$title\""; }
  wait_until "the window \"$title\"" renderer_shown || return 1
  echo "ok   the clip plays in the renderer's window"
}

# focus_clip_window TITLE: waits for the clip's video window and gives it the keyboard, as a click
# on it would; its id is left in $window.
focus_clip_window() {
  wait_renderer "$1" || return 1
  window=$(xwininfo -root -tree | grep -F "\"$1\"" | awk '{ print $1 }' | head -1)
  [[ -n "$window" ]] || { echo "FAIL: no id for the clip's window" >&2; return 1; }
  xdotool windowfocus --sync "$window"
}

# start_window_manager: runs openbox on the display (real frames and title bars) until the script
# ends, and waits until it manages the screen. The exit trap ends it as well as doing what
# use_work_dir's does.
start_window_manager() {
  openbox --sm-disable >/dev/null 2>&1 &
  wm=$!
  trap 'kill $wm 2>/dev/null || true; [[ -n "${pid:-}" ]] && kill "$pid" 2>/dev/null; rm -rf ${work:+"$work"}' EXIT
  wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
  wait_until "the window manager" wm_running
}

# use_work_dir: makes a temporary folder $work for the run and, at exit, ends the program started
# last ($pid) and removes the folder.
use_work_dir() {
  work=$(mktemp -d)
  pid=
  trap '[[ -n "$pid" ]] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
}

# e2e_start PROGRAM [TEMPLATE_TOOL [VERSION_FILE]]: each script's start, from its arguments: sets
# $program to PROGRAM's absolute path (unless it is ""), reads the dialog's template with
# TEMPLATE_TOOL (load_template), sets $version to VERSION_FILE's first line, and makes the work
# folder (use_work_dir).
e2e_start() {
  [[ -z "$1" ]] || program=$(realpath "$1")
  if (( $# >= 2 )); then load_template "$2" || exit 1; fi
  if (( $# >= 3 )); then version=$(head -1 "$3" | tr -d '[:space:]'); fi
  use_work_dir
}
