#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer, and runs
# one of them for a given time:  scripts/fuzz.sh image|video SECONDS [extra libFuzzer options]
# The corpus grows in build/fuzz/corpus/TARGET (seeded from the project's own sample generators);
# crashes, leaks and time-outs are written to build/fuzz/findings/TARGET. Inputs that once found a
# fault are kept in tests/fuzz/regressions/TARGET and run first on every run, so the fault cannot
# come back unnoticed.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
target=${1:?image or video}
seconds=${2:?seconds}
shift 2
"$root/scripts/install-deps.sh"

"$root/scripts/build.sh" fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVANE_SANITIZE=address,undefined \
  -DMORVANE_BUILD_FUZZERS=ON -DMORVANE_BUILD_TESTS=OFF -DMORVANE_BUILD_BENCHMARKS=OFF

corpus=$root/build/fuzz/corpus/$target
findings=$root/build/fuzz/findings/$target
mkdir -p "$corpus" "$findings"
if [[ -z "$(ls -A "$corpus")" ]]; then
  "$root/scripts/make-fuzz-seeds.sh" "$target" "$corpus"
fi

export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
cd "$findings"
regressions=$root/tests/fuzz/regressions/$target
extra_corpus=()
[[ -d "$regressions" ]] && extra_corpus=("$regressions")
exec "$root/build/fuzz/tests/fuzz/fuzz_$target" "$corpus" "${extra_corpus[@]}" -max_total_time="$seconds" \
  -timeout=20 -rss_limit_mb=4096 -max_len=1048576 -print_final_stats=1 "$@"
