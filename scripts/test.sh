#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole suite three times: built with
# ThreadSanitizer (scripts/tsan.sh), with AddressSanitizer and UndefinedBehaviorSanitizer, and as the
# release build. Tests that need a display run on an Xvfb server that this script starts;
# image-window tests use Qt's offscreen platform.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/install-deps.sh"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_init_order=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

echo "== suite, ThreadSanitizer build"
"$root/scripts/tsan.sh"

"$root/scripts/build.sh" asan -DCMAKE_BUILD_TYPE=Debug -DMORVANE_SANITIZE=address,undefined -DMORVANE_BUILD_TESTS=ON \
  -DMORVANE_BUILD_BENCHMARKS=OFF
"$root/scripts/build.sh" release -DCMAKE_BUILD_TYPE=Release -DMORVANE_BUILD_TESTS=ON -DMORVANE_BUILD_BENCHMARKS=ON

# A test gets a second try: once in several runs a Qt test here could not connect to the suite's
# Xvfb at start-up. ctest's log keeps the failed first attempt, so a second try is visible.
run_suite() {
  "$root/scripts/with-xvfb.sh" 1920x1200 ctest --repeat until-pass:2 --test-dir "$root/build/$1" --output-on-failure -j "$(nproc)"
}
echo "== suite, AddressSanitizer + UndefinedBehaviorSanitizer build"
run_suite asan
echo "== suite, release build"
run_suite release
