#!/usr/bin/env bash
# Installs what is missing, builds the release program and its modules, makes the samples when
# missing, and starts the program in samples/, so the file box opens next to an image and a clip to
# try.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/install-deps.sh"
# The program and the two modules it loads; the tests and benchmarks of the same build directory
# are left to the test command.
"$root/scripts/build.sh" release -DCMAKE_BUILD_TYPE=Release --target morvane morvane_codecs morvane_media
"$root/scripts/make-samples.sh"
cd "$root/samples"
exec "$root/build/release/app/morvane"
