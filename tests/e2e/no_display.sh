#!/usr/bin/env bash
# Started where there is no display, the program says so in one line on stderr and ends with a
# non-zero status, instead of aborting inside Qt.
#   no_display.sh PROGRAM
set -euo pipefail
status=0
err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$1" 2>&1 >/dev/null) || status=$?
if (( status == 0 )); then echo "FAIL: status 0 without a display" >&2; exit 1; fi
if (( status >= 128 )); then echo "FAIL: ended by signal $(( status - 128 ))" >&2; exit 1; fi
if [[ $(printf '%s\n' "$err" | wc -l) -ne 1 || "$err" != *"no display"* ]]; then
  echo "FAIL: expected one line about the display, got:" >&2
  printf '%s\n' "$err" >&2
  exit 1
fi
echo "ok   status $status: $err"
