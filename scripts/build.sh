#!/usr/bin/env bash
# Configures and builds one build directory, incrementally:
#   build.sh DIR [cmake options...] [--target TARGET...]
# Without --target everything the configuration enables is built (tests and benchmarks included
# when enabled); with it, only the targets named and what they need.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir=$1; shift
options=()
targets=()
while (( $# > 0 )); do
  if [[ "$1" == --target ]]; then
    shift
    targets=("$@")
    (( ${#targets[@]} > 0 )) || { echo "build.sh: --target needs a target" >&2; exit 2; }
    break
  fi
  options+=("$1"); shift
done
cmake -S "$root" -B "$root/build/$dir" "${options[@]}" >/dev/null
cmake --build "$root/build/$dir" -j "$(nproc)" ${targets[@]+--target "${targets[@]}"}
