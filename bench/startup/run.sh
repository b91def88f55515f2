#!/usr/bin/env bash
# Start-up time of the release program against a bare Qt 5 dialog with the same controls: from the
# start of the process to its dialog being mapped on the X server, seen from outside (startup_time
# watches the root window, so no program needs a hook), and to its dialog painted: the program
# measures its dialog's text to size the dialog from its template, and so loads its fonts before the
# map, where the bare dialog, placed in fixed pixels, loads them after it; the painted dialog is what
# the user waits for. The programs take turns, run after run, so that a change in the machine's load
# falls on all of them alike. Runs on an Xvfb screen of its own; prints each median and the ratios
# program / bare dialog (goal 1.08 or less) and program / bare dialog with OpenCV's core, which the
# program cannot start without. The CPU time that each had used by then is printed too: on a shared
# machine it moves far less than the wall-clock time.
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

declare -A wall cpu painted_wall painted_cpu
for i in "${!names[@]}"; do
  $tool ${commands[$i]} >/dev/null 2>&1  # warm-up
done
for _ in $(seq "$runs"); do
  for i in "${!names[@]}"; do
    read -r seconds cpu_seconds < <($tool ${commands[$i]} 2>/dev/null)
    wall[${names[$i]}]+="$seconds "
    cpu[${names[$i]}]+="$cpu_seconds "
    read -r seconds cpu_seconds < <($tool --painted ${commands[$i]} 2>/dev/null)
    painted_wall[${names[$i]}]+="$seconds "
    painted_cpu[${names[$i]}]+="$cpu_seconds "
  done
done

median() { tr ' ' '\n' | grep . | sort -n | awk '{ t[NR] = $1 } END { print (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'; }
ms() { awk -v t="$1" 'BEGIN { printf "%.1f", t * 1000 }'; }
each() { tr ' ' '\n' <<<"$1" | grep . | awk '{ printf "%s%.0f", (NR > 1 ? " " : ""), $1 * 1000 }'; }
echo "start-up, median of $runs runs (load average: $(cut -d' ' -f1-3 /proc/loadavg))"
printf '  %-28s %22s %22s   %s\n' "" "to mapped: wall/CPU ms" "to painted: wall/CPU ms" "painted wall ms of each run"
declare -A mw mc pw pc
for name in "${names[@]}"; do
  mw[$name]=$(median <<<"${wall[$name]}"); mc[$name]=$(median <<<"${cpu[$name]}")
  pw[$name]=$(median <<<"${painted_wall[$name]}"); pc[$name]=$(median <<<"${painted_cpu[$name]}")
  printf '  %-28s %11s %10s %11s %10s   %s\n' "$name" "$(ms "${mw[$name]}")" "$(ms "${mc[$name]}")" \
    "$(ms "${pw[$name]}")" "$(ms "${pc[$name]}")" "$(each "${painted_wall[$name]}")"
done
ratio() {  # label, program's wall and CPU, the yardstick's wall and CPU
  awk -v l="$1" -v p="$2" -v pc="$3" -v b="$4" -v bc="$5" 'BEGIN { printf "  %-44s %.2f wall, %.2f CPU\n", l, p / b, pc / bc }'
}
ratio "program / bare dialog, to mapped (goal <= 1.08):" "${mw[program]}" "${mc[program]}" "${mw[bare_dialog]}" "${mc[bare_dialog]}"
ratio "program / bare dialog, to painted:" "${pw[program]}" "${pc[program]}" "${pw[bare_dialog]}" "${pc[bare_dialog]}"
ratio "program / bare dialog with OpenCV, to painted:" "${pw[program]}" "${pc[program]}" "${pw[bare+opencv]}" "${pc[bare+opencv]}"
