#!/usr/bin/env bash
# Start-up time of the release program against a bare Qt 5 dialog with the same controls: from the
# start of the process to its dialog being mapped on the X server, seen from outside (startup_time
# watches the root window, so no program needs a hook). The programs take turns, run after run, so
# that a change in the machine's load falls on all of them alike. Runs on an Xvfb screen of its own;
# prints each median and the ratio program / bare dialog (goal: 1.5 or less, stretch 1.25).
# The CPU time that each had used by then is printed too: on a shared machine it moves far less
# than the wall-clock time.
#   bench/startup/run.sh [RUNS]     (default 7, after one warm-up run of each)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
runs=${1:-7}
if [[ -z "${MORVANE_BENCH_INNER:-}" ]]; then
  "$root/scripts/build.sh" release -DCMAKE_BUILD_TYPE=Release -DMORVANE_BUILD_BENCHMARKS=ON
  exec env MORVANE_BENCH_INNER=1 "$root/scripts/with-xvfb.sh" 1920x1200 "$0" "$runs"
fi

# The program starts Qt without its GLX integration (it paints with the raster engine and would
# load the OpenGL driver for nothing); the bare dialogs get the same setting, so that the ratio
# compares the program's own start-up and not that choice.
export QT_XCB_GL_INTEGRATION=none
bench=$root/build/release/bench/startup
tool=$bench/startup_time
program=$root/build/release/app/morvane
# The last three tell where the difference comes from: the bare dialog linked with the video
# libraries (FFmpeg, SDL), with OpenCV's core, imgproc and highgui, and with every library that the
# program loads at start.
names=(program bare_dialog bare+video_libraries bare+opencv bare+all_program_libraries)
commands=("Morvane $program" "Bare $bench/bare_dialog Bare" "Bare $bench/bare_dialog_video Bare"
          "Bare $bench/bare_dialog_opencv Bare" "Bare $bench/bare_dialog_libraries Bare")

declare -A wall cpu
for i in "${!names[@]}"; do
  $tool ${commands[$i]} >/dev/null 2>&1  # warm-up
done
for _ in $(seq "$runs"); do
  for i in "${!names[@]}"; do
    read -r seconds cpu_seconds < <($tool ${commands[$i]} 2>/dev/null)
    wall[${names[$i]}]+="$seconds "
    cpu[${names[$i]}]+="$cpu_seconds "
  done
done

median() { tr ' ' '\n' | grep . | sort -n | awk '{ t[NR] = $1 } END { print (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'; }
ms() { awk -v t="$1" 'BEGIN { printf "%.1f", t * 1000 }'; }
echo "start-up to dialog mapped, median of $runs runs (load average: $(cut -d' ' -f1-3 /proc/loadavg))"
printf '  %-28s %10s %10s   %s\n' "" "wall ms" "CPU ms" "wall ms of each run"
declare -A median_wall median_cpu
for name in "${names[@]}"; do
  median_wall[$name]=$(median <<<"${wall[$name]}")
  median_cpu[$name]=$(median <<<"${cpu[$name]}")
  printf '  %-28s %10s %10s   %s\n' "$name" "$(ms "${median_wall[$name]}")" "$(ms "${median_cpu[$name]}")" \
    "$(tr ' ' '\n' <<<"${wall[$name]}" | grep . | awk '{ printf "%s%.0f", (NR > 1 ? " " : ""), $1 * 1000 }')"
done
awk -v p="${median_wall[program]}" -v b="${median_wall[bare_dialog]}" \
    -v pc="${median_cpu[program]}" -v bc="${median_cpu[bare_dialog]}" \
  'BEGIN { printf "  ratio program / bare dialog: %.2f wall (goal <= 1.50, stretch <= 1.25), %.2f CPU\n", p / b, pc / bc }'
