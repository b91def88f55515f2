#!/usr/bin/env bash
# Builds the suite with ThreadSanitizer in a build directory of its own and runs it on an Xvfb
# display: the splitter's streaming thread, the decoder and the renderer's window thread share
# frames and state.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVANE_SANITIZE=thread \
  -DMORVANE_BUILD_TESTS=ON -DMORVANE_BUILD_BENCHMARKS=OFF
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tests/tsan.supp"
"$root/scripts/with-xvfb.sh" 1920x1200 ctest --test-dir "$root/build/tsan" --output-on-failure -j "$(nproc)"
