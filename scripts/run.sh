#!/usr/bin/env bash
# Installs what is missing, builds the release program, makes the samples when missing, and starts
# the program in samples/, so the file box opens next to an image and a clip to try.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" release -DCMAKE_BUILD_TYPE=Release
"$root/scripts/make-samples.sh"
cd "$root/samples"
exec "$root/build/release/app/morvane"
