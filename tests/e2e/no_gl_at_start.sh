#!/usr/bin/env bash
# Nothing the program shows needs OpenGL: started, with its modules loaded, it has loaded no OpenGL
# driver. A user who asks Qt for its GLX integration gets it, and then the driver (which also shows
# that this check sees one).
#   no_gl_at_start.sh PROGRAM     (needs an X display)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
e2e_start "$1"

driver='libGLX_[A-Za-z0-9]+\.so|_dri\.so'
modules_loaded() { grep -q 'morvane-media\.so' "/proc/$pid/maps" && grep -q 'morvane-codecs\.so' "/proc/$pid/maps"; }

# started_with EXPECTATION [VAR=VALUE]: starts the program, waits for its dialog and its modules,
# and checks whether an OpenGL driver is loaded ("driver" or "none").
started_with() {
  local expected=$1; shift
  cd "$work"
  env "$@" "$program" 2>"$work/stderr" &
  pid=$!
  wait_window Morvane >/dev/null
  wait_until "the modules to load" modules_loaded
  local loaded=none found
  found=$(grep -Eo "[^/]*($driver)[^/]*\$" "/proc/$pid/maps" | sort -u | tr '\n' ' ' || true)
  [[ -n "$found" ]] && loaded=driver
  kill "$pid"; wait "$pid" 2>/dev/null || true; pid=
  if [[ "$loaded" != "$expected" ]]; then
    echo "FAIL [$*]: expected $expected, found $loaded $found" >&2
    exit 1
  fi
  echo "ok   [$*] OpenGL driver: $loaded"
}

started_with none -u QT_XCB_GL_INTEGRATION
started_with driver QT_XCB_GL_INTEGRATION=xcb_glx
