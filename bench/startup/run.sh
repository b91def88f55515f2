#!/usr/bin/env bash
# Start-up time of the release program: from the start of the process to its dialog "Morvane"
# being mapped on the X server, seen from outside (startup_time watches the root window, so the
# program needs no hook). Runs on an Xvfb screen of its own; prints every run and the median.
#   bench/startup/run.sh [RUNS]     (default 11; the first run, with cold caches, is dropped)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
runs=${1:-11}
if [[ -z "${MORVANE_BENCH_INNER:-}" ]]; then
  "$root/scripts/build.sh" release -DCMAKE_BUILD_TYPE=Release
  exec env MORVANE_BENCH_INNER=1 "$root/scripts/with-xvfb.sh" 1920x1200 "$0" "$runs"
fi

tool=$root/build/release/bench/startup/startup_time
program=$root/build/release/app/morvane
"$tool" Morvane "$program" >/dev/null 2>&1  # warm-up
times=()
for _ in $(seq "$runs"); do
  times+=("$("$tool" Morvane "$program" 2>/dev/null)")
done
printf '%s\n' "${times[@]}" | sort -n | awk '
  { t[NR] = $1 }
  END {
    m = (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
    printf "start-up to dialog shown: median %.1f ms over %d runs (min %.1f, max %.1f)\n", m * 1000, NR, t[1] * 1000, t[NR] * 1000
  }'
