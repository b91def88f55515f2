#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole suite three times: built with
# ThreadSanitizer (scripts/tsan.sh), with AddressSanitizer and UndefinedBehaviorSanitizer, and as the
# release build; then each fuzz target for a minute on its corpus (scripts/fuzz.sh), so that an
# input that once broke the program cannot come back unnoticed. Tests that need a display run on an
# Xvfb server that this script starts; image-window tests use Qt's offscreen platform. Any failure,
# or anything a fuzzer finds, fails the command.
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

run_suite() {
  "$root/scripts/with-xvfb.sh" 1920x1200 ctest --test-dir "$root/build/$1" --output-on-failure -j "$(nproc)"
}
echo "== suite, AddressSanitizer + UndefinedBehaviorSanitizer build"
run_suite asan
echo "== suite, release build"
run_suite release

for target in image video; do
  echo "== fuzz target $target, one minute"
  "$root/scripts/fuzz.sh" "$target" 60
done
