#!/usr/bin/env bash
# Installs what is missing, builds the release program, and starts it.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" release -DCMAKE_BUILD_TYPE=Release
echo "Built: $root/build/release (the program is not assembled yet)"
