#!/usr/bin/env bash
# Seek benchmark: bench/video/seek.sh [BUILD_DIR] (default build/release).
# Plays each clip below with our player (video_seek_bench: the player's chain and the real renderer)
# on an X server of its own (Xvfb, 1920x1200) and presses Right and Left in turn in its window
# through XTEST, 20 times, timing each from the key press to the new picture on screen; prints the
# median and the worst per clip. The H.264 clip has a key frame every 250 frames (10 s), so that
# every move lands on a key frame that must be decoded on its own, as a long GOP makes players do.
# Goal: at most 100 ms median at 1080p (a key frame's decode and one put).
# The clips are made with ffmpeg from lavfi's testsrc2 into BUILD_DIR/bench/video/clips.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
bench=$build/bench/video/video_seek_bench
[[ -x "$bench" ]] || { echo "missing $bench: build with -DMORVANE_BUILD_BENCHMARKS=ON" >&2; exit 1; }

if [[ -z "${MORVANE_BENCH_DISPLAY:-}" ]]; then
  export MORVANE_BENCH_DISPLAY=1
  exec "$root/scripts/with-xvfb.sh" 1920x1200 "$0" "$build"
fi

# name, size, rate, seconds, encoder arguments
clips=(
  "h264-1080p-gop250 1920x1080 25 30 -c:v libx264 -preset fast -pix_fmt yuv420p -g 250 -keyint_min 250 -sc_threshold 0"
  "mjpeg-720p 1280x720 25 30 -c:v mjpeg -q:v 3"
)
clips_dir=$build/bench/video/clips
mkdir -p "$clips_dir"
results=()
for clip in "${clips[@]}"; do
  read -r name size rate seconds args <<<"$clip"
  file=$clips_dir/seek-$name.avi
  # shellcheck disable=SC2086 # the encoder arguments are words
  [[ -s "$file" ]] || ffmpeg -hide_banner -loglevel error -nostdin -y \
    -f lavfi -i "testsrc2=s=$size:r=$rate:d=$seconds" $args "$file"
  echo "== $name"
  out=$("$bench" "$file" 20) || { echo "$out"; echo "video_seek_bench failed on $name" >&2; exit 1; }
  echo "$out"
  results+=("$name $(sed -n 's/.*median_ms=\([0-9.]*\) worst_ms=\([0-9.]*\).*/\1 \2/p' <<<"$out")")
done
echo
printf '%-20s %10s %10s %6s\n' clip median-ms worst-ms goal
for r in "${results[@]}"; do
  read -r name median worst <<<"$r"
  goal=-
  [[ $name == h264-1080p* ]] && goal=$(awk -v m="$median" 'BEGIN { print (m <= 100) ? "met" : "missed" }')
  printf '%-20s %10s %10s %6s\n' "$name" "$median" "$worst" "$goal"
done
echo "Key press (XTEST) to the new picture on screen, 20 seeks each, Right and Left in turn."
echo "Goal: median <= 100 ms at 1080p. Load when done: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
