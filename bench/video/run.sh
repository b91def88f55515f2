#!/usr/bin/env bash
# Video playback benchmark: bench/video/run.sh [BUILD_DIR] (default build/release).
# Makes a 10 s 1280x720 25 fps clip in MJPEG and in MPEG-4 Visual, plays each with our player
# (video_play_bench: the player's chain and the real renderer) and with `ffplay -autoexit -an`,
# on an Xvfb display (started here when none is set), and reports for each: CPU seconds per
# second of clip (user + system, from /usr/bin/time), the ratio ours/ffplay, frames presented
# against frames in the file, and the time from Run to the first frame on screen.
# ffplay runs three times: with SDL's defaults; with SDL_RENDER_DRIVER=software; and with that plus
# SDL_FRAMEBUFFER_ACCELERATION=0, which are the settings our player picks by default; the ratio is
# given against each. Each player plays each clip RUNS
# times (default 3): the CPU figure is the least of the runs (the one least disturbed by anything
# else on the machine), the dropped frames and first-frame time the worst.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-$root/build/release}
player=$build/bench/video/video_play_bench

if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1920x1200x24" "$0" "$build"
fi
[[ -x "$player" ]] || { echo "missing $player: build with -DMORVANE_BUILD_BENCHMARKS=ON" >&2; exit 1; }

clips=$build/bench/video/clips
mkdir -p "$clips"
seconds=10
make_clip() {  # make_clip NAME ENCODER-ARGS...
  local name=$1; shift
  [[ -s "$clips/$name" ]] || ffmpeg -hide_banner -loglevel error -nostdin -y \
    -f lavfi -i "testsrc2=s=1280x720:r=25:d=$seconds" "$@" "$clips/$name"
}
make_clip mjpeg.avi -c:v mjpeg -q:v 3
make_clip mpeg4.avi -c:v mpeg4 -q:v 3

cpu_of() {  # prints the CPU seconds (user + system) of the command; its output goes to $out
  local timing
  timing=$(mktemp)
  /usr/bin/time -f "%U %S" -o "$timing" "$@" >"$out" 2>&1 || true
  awk '{ printf "%.3f", $1 + $2 }' "$timing"
  rm -f "$timing"
}
runs=${RUNS:-3}
min() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b < a) ? b : a }'; }
max() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b > a) ? b : a }'; }
ffplay_drops() { tr '\r' '\n' <"$out" | grep -o 'fd= *[0-9]*' | tail -1 | tr -dc '0-9'; }

out=$(mktemp)
trap 'rm -f "$out"' EXIT
printf '%-6s %-22s %12s %10s %18s %14s\n' clip player "cpu-s/clip-s" ratio frames first-frame-ms
for clip in mjpeg mpeg4; do
  file=$clips/$clip.avi
  frames=$(ffprobe -v error -select_streams v:0 -count_packets -show_entries stream=nb_read_packets -of csv=p=0 "$file")

  ours='' drawn='' dropped='' first='' ff_default='' ff_default_drops='' ff_soft='' ff_soft_drops=''
  ff_same='' ff_same_drops=''
  for ((run = 0; run < runs; ++run)); do
    cpu=$(cpu_of "$player" "$file")
    ours=$(min "$ours" "$cpu")
    read -r d x f < <(sed -n 's/frames_drawn=\([0-9]*\) frames_dropped=\([0-9]*\) first_frame_ms=\(-\?[0-9]*\)/\1 \2 \3/p' "$out")
    drawn=$(min "$drawn" "$d") dropped=$(max "$dropped" "$x") first=$(max "$first" "$f")
    cpu=$(cpu_of env -u SDL_RENDER_DRIVER ffplay -hide_banner -autoexit -an -stats "$file")
    ff_default=$(min "$ff_default" "$cpu") ff_default_drops=$(max "$ff_default_drops" "$(ffplay_drops)")
    cpu=$(SDL_RENDER_DRIVER=software cpu_of ffplay -hide_banner -autoexit -an -stats "$file")
    ff_soft=$(min "$ff_soft" "$cpu") ff_soft_drops=$(max "$ff_soft_drops" "$(ffplay_drops)")
    cpu=$(SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 cpu_of ffplay -hide_banner -autoexit -an -stats "$file")
    ff_same=$(min "$ff_same" "$cpu") ff_same_drops=$(max "$ff_same_drops" "$(ffplay_drops)")
  done

  per() { awk -v c="$1" -v s="$seconds" 'BEGIN { printf "%.3f", c / s }'; }
  ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
  printf '%-6s %-22s %12s %10s %18s %14s\n' "$clip" "ours" "$(per "$ours")" "-" "$drawn/$frames (${dropped} dropped)" "$first"
  printf '%-6s %-22s %12s %10s %18s %14s\n' "$clip" "ffplay (SDL default)" "$(per "$ff_default")" "$(ratio "$ours" "$ff_default")" "${ff_default_drops:-?} dropped" "-"
  printf '%-6s %-22s %12s %10s %18s %14s\n' "$clip" "ffplay (software)" "$(per "$ff_soft")" "$(ratio "$ours" "$ff_soft")" "${ff_soft_drops:-?} dropped" "-"
  printf '%-6s %-22s %12s %10s %18s %14s\n' "$clip" "ffplay (software, fb0)" "$(per "$ff_same")" "$(ratio "$ours" "$ff_same")" "${ff_same_drops:-?} dropped" "-"
done
echo "$runs runs each; ratio = our CPU time / ffplay's CPU time on the same clip; targets: <= 1.0 (stretch 0.8), no drop, first frame <= 100 ms"
