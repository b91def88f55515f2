# The start shared by the benchmark scripts that time a build's programs on an X server of their own
# (bench/photo/run.sh, bench/video/run.sh), sourced right after `set -euo pipefail`. Sets `root`
# (the source tree) and `build` (the script's first argument, default build/release).
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)

# bench_on_own_display SCREEN PROGRAM...: fails unless every PROGRAM was built; then, unless it runs
# there already, runs the calling script again on an Xvfb server of SCREEN (WIDTHxHEIGHT) with the
# other players and tools of scripts/packages-bench.txt installed.
bench_on_own_display() {
  local screen=$1 program
  shift
  for program in "$@"; do
    [[ -x "$program" ]] || { echo "missing $program: build with -DMORVANE_BUILD_BENCHMARKS=ON" >&2; exit 1; }
  done
  if [[ -z "${MORVANE_BENCH_DISPLAY:-}" ]]; then
    "$root/scripts/install-deps.sh" "$root/scripts/packages-bench.txt"
    export MORVANE_BENCH_DISPLAY=1
    exec "$root/scripts/with-xvfb.sh" "$screen" "$0" "$build"
  fi
}
