#!/usr/bin/env bash
# Makes docs/screenshot.png: the dialog and both image windows, on an Xvfb screen of its own.
# Builds the release program and the samples when needed. The picture shows the sample image and
# the result of "Scanna e sbianca" on it (green bands turned white).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [[ -z "${MORVANE_SCREENSHOT_INNER:-}" ]]; then
  "$root/scripts/build.sh" release -DCMAKE_BUILD_TYPE=Release
  "$root/scripts/make-samples.sh"
  exec env MORVANE_SCREENSHOT_INNER=1 xvfb-run -a -s "-screen 0 1400x860x24" "$0" "$@"
fi

source "$root/tests/e2e/lib.sh"
cd "$root/samples"
"$root/build/release/app/morvane" 2>/dev/null &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT

dialog=$(wait_window Morvane)
click_dialog_units "$dialog" 36 14
box=$(wait_window "Open Image")
xdotool windowfocus --sync "$box"
xdotool type --delay 10 "$root/samples/bands.bmp"
xdotool key Return
original=$(wait_window "Immagine Originale")
click_dialog_units "$dialog" 207 33
result=$(wait_window "Immagine Risultante")

# Without a window manager every window opens at the top-left corner; lay them side by side.
xdotool windowmove "$original" 20 20
xdotool windowmove "$result" 700 20
xdotool windowmove "$dialog" 420 640
sleep 1
mkdir -p "$root/docs"
import -window root "$root/docs/screenshot.png"
echo "Wrote $root/docs/screenshot.png"
