#!/usr/bin/env bash
# Seeds a fuzzing corpus from the project's own generators:  make-fuzz-seeds.sh image|video DIR
set -euo pipefail
target=$1
dir=$2
mkdir -p "$dir"
case "$target" in
  image)
    # Small images of odd sizes in every format the file box offers and a few more.
    for size in 1x1 2x3 5x4 17x9 33x2; do
      for ext in bmp jpg png ppm tif; do
        ffmpeg -v error -y -f lavfi -i "testsrc2=size=$size:rate=1" -frames:v 1 "$dir/seed-$size.$ext" 2>/dev/null || true
      done
    done
    ffmpeg -v error -y -f lavfi -i "testsrc2=size=9x7:rate=1" -frames:v 1 -pix_fmt gray "$dir/seed-grey.png"
    ;;
  video)
    here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
    if [[ -x "$here/make-clips.sh" ]]; then
      "$here/make-clips.sh" "$dir"
    fi
    ;;
  *) echo "unknown target $target" >&2; exit 2 ;;
esac
