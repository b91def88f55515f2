#!/usr/bin/env bash
# Makes samples/ (ignored by git) when something in it is missing: a still image and a short AVI
# clip to try the program on, both drawn by ffmpeg's test sources, so nothing is downloaded.
#   make-samples.sh [DIR]     (default: samples/ at the top of the repository)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir=${1:-$root/samples}
mkdir -p "$dir"

# A landscape of colour bands, green ones among them, so "Scanna e sbianca" has pixels to whiten.
if [[ ! -f "$dir/bands.bmp" ]]; then
  ffmpeg -v error -y -f lavfi -i "smptehdbars=size=640x360" -frames:v 1 -pix_fmt bgr24 "$dir/bands.bmp"
fi
if [[ ! -f "$dir/pattern.jpg" ]]; then
  ffmpeg -v error -y -f lavfi -i "testsrc2=size=640x360" -frames:v 1 -q:v 3 "$dir/pattern.jpg"
fi
# Two seconds of a moving test pattern in Motion JPEG, the kind of AVI the player decodes.
if [[ ! -f "$dir/clip.avi" ]]; then
  ffmpeg -v error -y -f lavfi -i "testsrc=size=320x240:rate=25" -t 2 -c:v mjpeg -q:v 4 "$dir/clip.avi"
fi
