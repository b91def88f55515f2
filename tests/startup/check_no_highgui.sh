#!/usr/bin/env bash
# The program makes its image windows itself: it does not link OpenCV's HighGUI, directly or through
# another library, nor what HighGUI brought along (Qt Test, Qt OpenGL, libOpenGL).
#   check_no_highgui.sh PROGRAM
set -euo pipefail
program=${1:?program}
fail() { echo "FAIL: $*"; exit 1; }

unwanted='libopencv_highgui|libQt5Test|libQt5OpenGL|libOpenGL\.so'
readelf -d "$program" | grep -E "NEEDED.*($unwanted)" && fail "the program links HighGUI or what it brings"
ldd "$program" | grep -E "$unwanted" && fail "a library of the program brings HighGUI or what it brings"
# The display functions the program calls are its own, not left for the loader to find elsewhere.
nm -D --undefined-only "$program" | grep -E ' (cvNamedWindow|cvShowImage|cvDestroyAllWindows)$' &&
  fail "the program expects the display functions from a library"
echo "program without HighGUI, Qt Test, Qt OpenGL and libOpenGL"
