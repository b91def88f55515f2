#!/usr/bin/env bash
# The program starts without OpenCV's image codecs and without the media layer's libraries (FFmpeg,
# libjpeg-turbo, SDL): it does not link them, directly or through another library, and the modules
# that bring them lie where the program looks for them, both in the build tree and once installed.
#   check_codecs_module.sh PROGRAM BUILD_DIR CMAKE
set -euo pipefail
program=${1:?program}; build=${2:?build directory}; cmake=${3:?cmake}
module_dir=lib/morvane
fail() { echo "FAIL: $*"; exit 1; }

readelf -d "$program" | grep -E 'NEEDED.*(imgcodecs|gdal)' && fail "the program links the image codecs"
ldd "$program" | grep -E 'libopencv_imgcodecs|libgdal' && fail "a library of the program brings the image codecs"
media_libraries='libav(codec|format|util)|libswscale|libSDL2|libturbojpeg'
readelf -d "$program" | grep -E "NEEDED.*($media_libraries)" && fail "the program links the media libraries"
ldd "$program" | grep -E "$media_libraries" && fail "a library of the program brings the media libraries"

built=$(dirname "$program")/../$module_dir
# Neither module has an entry of its own: loading one runs its registrar.
[[ -f $built/morvane-codecs.so ]] || fail "no module at $built/morvane-codecs.so"
ldd "$built/morvane-codecs.so" | grep libopencv_imgcodecs >/dev/null || fail "the codec module does not bring the image codecs"
[[ -f $built/morvane-media.so ]] || fail "no module at $built/morvane-media.so"
for library in libavcodec libSDL2 libturbojpeg; do
  ldd "$built/morvane-media.so" | grep $library >/dev/null || fail "the media module does not bring $library"
done

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >/dev/null
[[ -x $prefix/bin/morvane ]] || fail "no program installed in bin/"
for module in morvane-codecs.so morvane-media.so; do
  [[ -f $prefix/$module_dir/$module ]] || fail "no $module installed in $module_dir/"
done
echo "program without image codecs and media libraries; modules in ../$module_dir/ in the build and once installed"
