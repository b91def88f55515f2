#!/usr/bin/env bash
# The program started with arguments, as a terminal or a file manager starts it:
# --help, --version and a wrong command line answer without a window (they are run here without a
# display, which they must not need); "morvane FILE" opens an image (given by a relative, non-ASCII
# name) and plays a clip once the dialog is shown; without its media module the clip is refused in
# a box; a missing file is told in a box.
#   command_line.sh PROGRAM TEMPLATE_TOOL VERSION_FILE     (needs an X display)
# With MORVANE_E2E_SHOTS=DIR the screen is saved there after the image has opened and with the
# tooltip of the clip's path in the list.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
e2e_start "$1" "$2" "$3"

# answer STATUS STDOUT_FIRST_LINE STDERR_PATTERN ARGS...: runs the program without a display and
# checks its status, the first line it prints, and that stderr is empty or one line like the
# pattern.
answer() {
  local want_status=$1 want_out=$2 err_pattern=$3; shift 3
  local out err status=0
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$program" "$@" 2>"$work/err") || status=$?
  err=$(cat "$work/err")
  if (( status != want_status )); then echo "FAIL [$*]: status $status, expected $want_status; stderr: $err" >&2; exit 1; fi
  if [[ "$(head -1 <<<"$out")" != "$want_out" ]]; then echo "FAIL [$*]: stdout \"$out\"" >&2; exit 1; fi
  if [[ -z "$err_pattern" && -n "$err" ]]; then echo "FAIL [$*]: stderr \"$err\"" >&2; exit 1; fi
  if [[ -n "$err_pattern" ]]; then
    if [[ $(printf '%s\n' "$err" | wc -l) -ne 1 || "$err" != $err_pattern ]]; then
      echo "FAIL [$*]: expected one line like \"$err_pattern\" on stderr, got:" >&2
      printf '%s\n' "$err" >&2
      exit 1
    fi
  fi
  echo "ok   [$*] status $status"
}
answer 0 "usage: morvane [--help | --version | FILE]" "" --help
answer 0 "morvane $version" "" --version
answer 2 "" "morvane: unknown option '--bogus'; usage: morvane *" --bogus
answer 2 "" "morvane: one file at a time, 2 given; usage: morvane *" a.bmp b.bmp
answer 2 "" "morvane: no display: *" "$work/none.bmp"

make_bands "$work/città.bmp"
ffmpeg -hide_banner -loglevel error -nostdin -f lavfi -i "testsrc2=s=160x120:r=25:d=1" -c:v mjpeg "$work/a clip whose path is longer than the list box is wide.avi"

shoot() {
  [[ -n "${MORVANE_E2E_SHOTS:-}" ]] || return 0
  mkdir -p "$MORVANE_E2E_SHOTS"
  import -window root "$MORVANE_E2E_SHOTS/$1.png"
  echo "     screen saved in $MORVANE_E2E_SHOTS/$1.png"
}

# An image by a name relative to the current folder.
start_program "$program" "$work" "./città.bmp"
dialog=$(wait_window Morvane)
original=$(wait_window "Immagine Originale")
read -r width height < <(window_size "$original")
expect_colour "image from the command line, left half" "$original" $(( width / 4 )) $(( height / 2 )) "$green"
expect_colour "image from the command line, right half" "$original" $(( width * 3 / 4 )) $(( height / 2 )) "$blue"
click_control "$dialog" "Scanna e sbianca"
result=$(wait_window "Immagine Risultante")
expect_colour "its result, left half" "$result" $(( width / 4 )) $(( height / 2 )) "255,255,255"
shoot command-line-image
leave_with_ok "$dialog" "$work"

# A clip plays once the dialog is shown, and its filters are listed; the entry with the clip's
# path shows its whole text under the pointer.
start_program "$program" "$work" "$work/a clip whose path is longer than the list box is wide.avi"
dialog=$(wait_window Morvane)
wait_renderer "a clip whose path is longer than the list box is wide.avi"
# The list box (the control without a caption) is filled once the clip has ended.
wait_until "the clip's filters in the list" has_text_in "$dialog" ""
echo "ok   the clip's filters are listed"
# The clip's path sorts first ("/" before letters), so it is the top entry; the pointer rests on it.
read -r lx ly lw lh < <(control_rect_px "$dialog" "")
xdotool mousemove --window "$dialog" $(( lx + 40 )) $(( ly + 8 ))
# Qt's tooltip is a window of its own, named after the program, wider than the list box it explains.
# The pointer moves by a pixel now and then, slower than the tooltip's delay: a tooltip waits for
# the pointer to rest, and the move that entered the window may come before the list is ready.
tooltip=
polls=0
tooltip_shown() {
  (( ++polls % 15 == 0 )) && xdotool mousemove_relative -- $(( polls / 15 % 2 * 2 - 1 )) 0
  local id
  for id in $(xwininfo -root -children | awk '/"morvane": \("morvane" "morvane"\)/ { print $1 }'); do
    (( id == dialog )) && continue
    if xwininfo -id "$id" | grep -q 'Map State: IsViewable'; then tooltip=$id; return 0; fi
  done
  return 1
}
wait_until "the tooltip of the clip's entry" tooltip_shown
read -r tw _ < <(window_size "$tooltip")
(( tw > lw )) || { echo "FAIL: the tooltip is $tw pixels wide, the list box $lw" >&2; exit 1; }
echo "ok   the entry's tooltip ($tw pixels) is wider than the list box ($lw)"
shoot command-line-clip-tooltip
leave_with_ok "$dialog" "$work"

# The program without its media module (copied away from it): the clip cannot be played, and the
# player says so at its first stage instead of doing nothing.
mkdir "$work/alone"
cp "$program" "$work/alone/morvane"
start_program "$work/alone/morvane" "$work" "$work/a clip whose path is longer than the list box is wide.avi"
dialog=$(wait_window Morvane)
# "Error" is the player's caption (the open command's boxes say "Errore"); creating the graph
# manager, which would fail without a word, does not need the module.
close_box Error
echo "ok   without the media module a clip is refused in a box"
leave_with_ok "$dialog" "$work"

# A file that does not exist: the box that tells so, then the dialog as before.
start_program "$program" "$work" missing.bmp
dialog=$(wait_window Morvane)
close_box Errore
echo "ok   a missing file is told in a box"
leave_with_ok "$dialog" "$work"
