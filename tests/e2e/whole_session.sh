#!/usr/bin/env bash
# A whole session as a user has it: open an image, run "Erosione", "Scanna e sbianca" and "Bordi",
# open a clip and watch it to its end, then leave with OK. Run against the sanitizer build, the
# program's exit status also carries every leak and memory error of the session.
#   whole_session.sh PROGRAM TEMPLATE_TOOL      (needs an X display)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
e2e_start "$1" "$2"

make_bands "$work/wide.bmp"
ffmpeg -hide_banner -loglevel error -nostdin -f lavfi -i "testsrc2=s=160x120:r=25:d=0.6" -c:v mpeg4 "$work/clip.avi"

start_program "$program" "$work"

dialog=$(wait_window Morvane)
open_file "$dialog" "$work/wide.bmp"
original=$(wait_window "Immagine Originale")
read -r width height < <(window_size "$original")
left="$(( width / 4 )) $(( height / 2 ))"

click_control "$dialog" Erosione
result=$(wait_window "Immagine Risultante")
expect_colour "eroded, left half" "$result" $left "$green"
click_control "$dialog" "Scanna e sbianca"
expect_colour "whitened, left half" "$result" $left "255,255,255"
click_control "$dialog" Bordi
expect_colour "edges, left half" "$result" $left "0,0,0"

open_file "$dialog" "$work/clip.avi"
wait_renderer clip.avi

leave_with_ok "$dialog" "$work"
