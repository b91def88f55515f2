#!/usr/bin/env bash
# The program starts without OpenCV's image codecs: it does not link them, directly or through
# another library, and the module that brings them lies where the program looks for it, both in
# the build tree and once installed.
#   check_codecs_module.sh PROGRAM BUILD_DIR CMAKE
set -euo pipefail
program=${1:?program}; build=${2:?build directory}; cmake=${3:?cmake}
module_dir=lib/morvane
module=morvane-codecs.so
fail() { echo "FAIL: $*"; exit 1; }

readelf -d "$program" | grep -E 'NEEDED.*(imgcodecs|gdal)' && fail "the program links the image codecs"
ldd "$program" | grep -E 'libopencv_imgcodecs|libgdal' && fail "a library of the program brings the image codecs"

built=$(dirname "$program")/../$module_dir/$module
[[ -f $built ]] || fail "no module at $built"
nm -D --defined-only "$built" | grep ' morvane_decode_image_v1$' >/dev/null || fail "the module lacks its entry"
ldd "$built" | grep libopencv_imgcodecs >/dev/null || fail "the module does not bring the image codecs"

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >/dev/null
[[ -x $prefix/bin/morvane ]] || fail "no program installed in bin/"
[[ -f $prefix/$module_dir/$module ]] || fail "no module installed in $module_dir/"
echo "program without image codecs; module at ../$module_dir/$module in the build and once installed"
