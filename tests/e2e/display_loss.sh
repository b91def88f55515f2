#!/usr/bin/env bash
# The X server goes away (a desktop logout, a display restarted) while the program runs: with only
# the dialog up, with an image shown, while a clip plays, and after a clip has played (its window
# still showing the last picture). Each time the program must end by itself with status 1 and one
# line on stderr: no crash, no exit run on a thread that does not own what it ends (Qt says
# "Timers cannot be stopped from another thread" then). Each moment gets an X server of its own,
# started and then killed here.
#   display_loss.sh PROGRAM TEMPLATE_TOOL
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
e2e_start "$1" "$2"
server=
trap '[[ -n "$pid" ]] && kill "$pid" 2>/dev/null; [[ -n "$server" ]] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
# A desktop session has one; without it Qt warns on stderr, which would hide the line that counts.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 0700 "$XDG_RUNTIME_DIR"
# In a sanitizer build: the process ends where it stands, with Qt's and the X libraries' objects
# still held and its threads not joined, so a report of leaked memory or threads at this exit
# tells nothing; memory errors and data races are still reported.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
export TSAN_OPTIONS=${TSAN_OPTIONS:+$TSAN_OPTIONS:}report_thread_leaks=0

make_bands "$work/wide.bmp"
ffmpeg -hide_banner -loglevel error -nostdin -f lavfi -i "testsrc2=s=160x120:r=25:d=0.6" -c:v mpeg4 "$work/short.avi"
ffmpeg -hide_banner -loglevel error -nostdin -f lavfi -i "testsrc2=s=160x120:r=25:d=120" -c:v mpeg4 "$work/long.avi"

# start_server: an Xvfb of its own for the next moment; sets $server and DISPLAY.
start_server() {
  local number_file=$work/display-number
  : >"$number_file"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$number_file" 2>/dev/null &
  server=$!
  server_up() { [[ -s "$number_file" && -z "$(tail -c 1 "$number_file")" ]]; }
  wait_until "Xvfb to start" server_up
  export DISPLAY=:$(head -n 1 "$number_file")
}

failures=0
# lose_display_when MOMENT ARGS... : starts the program with ARGS, waits for MOMENT, kills the X
# server, and checks how the program ended.
lose_display_when() {
  local moment=$1 dialog; shift
  start_server
  start_program "$program" "$work" "$@"
  dialog=$(wait_window Morvane)
  # Each moment is taken once it is on the screen: a window still being painted as the server goes
  # makes Qt say more than the loss itself.
  case $moment in
    idle) wait_until "the dialog painted" has_text_in "$dialog" OK ;;
    "an image is shown")
      local original
      original=$(wait_window "Immagine Originale")
      expect_colour "the image" "$original" 100 100 "$green" >/dev/null ;;
    "a clip plays") wait_renderer long.avi >/dev/null ;;
    "a clip has played") wait_until "the clip's filters in the list" has_text_in "$dialog" "" ;;
  esac
  kill "$server"
  wait "$server" 2>/dev/null || true
  server=
  wait_for_exit
  local err lines
  err=$(cat "$work/stderr")
  lines=$(printf '%s' "$err" | grep -c '' || true)
  if (( status == 1 && lines == 1 )); then
    echo "ok   display lost when $moment: status 1, \"$err\""
  else
    echo "FAIL display lost when $moment: status $status, $lines lines on stderr:" >&2
    printf '%s\n' "$err" >&2
    failures=$(( failures + 1 ))
  fi
}

lose_display_when idle
lose_display_when "an image is shown" "$work/wide.bmp"
lose_display_when "a clip plays" "$work/long.avi"
lose_display_when "a clip has played" "$work/short.avi"
(( failures == 0 ))
