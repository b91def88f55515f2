#!/usr/bin/env bash
# Configures and builds one build directory: build.sh DIR [cmake options...]. Incremental.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir=$1; shift
cmake -S "$root" -B "$root/build/$dir" "$@" >/dev/null
cmake --build "$root/build/$dir" -j "$(nproc)"
