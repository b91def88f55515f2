#!/usr/bin/env bash
# Makes docs/screenshot.png: the dialog and both image windows, on an Xvfb screen of its own.
# Builds the release program and the samples when needed. The picture shows the sample image and
# the result of "Scanna e sbianca" on it (green bands turned white).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [[ -z "${MORVANE_SCREENSHOT_INNER:-}" ]]; then
  "$root/scripts/build.sh" release -DCMAKE_BUILD_TYPE=Release
  "$root/scripts/make-samples.sh"
  exec env MORVANE_SCREENSHOT_INNER=1 "$root/scripts/with-xvfb.sh" 1600x1100 "$0" "$@"
fi

source "$root/tests/e2e/lib.sh"
# A window manager draws the title bars. The dialog asks for a title bar without buttons (Qt's
# Motif hints allow moving and resizing only); openbox still draws its buttons, as it draws them
# for every window, while other window managers leave them out.
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
sleep 1
cd "$root/samples"
"$root/build/release/app/morvane" 2>/dev/null &
pid=$!
trap 'kill $pid $wm 2>/dev/null || true' EXIT

dialog=$(wait_window Morvane)
click_dialog_units "$dialog" 36 14
box=$(wait_window "Open Image")
xdotool windowfocus --sync "$box"
xdotool type --delay 10 "$root/samples/bands.bmp"
xdotool key Return
original=$(wait_window "Immagine Originale")
# HighGUI's toolbar makes both image windows wide; stack them, the dialog below, out of the way of
# the click that follows.
read -r _ height < <(window_size "$original")
xdotool windowmove --sync "$original" 10 24
xdotool windowmove --sync "$dialog" 500 $(( 2 * height + 110 ))
sleep 0.5
click_dialog_units "$dialog" 207 33
result=$(wait_window "Immagine Risultante")
xdotool windowmove --sync "$result" 10 $(( height + 64 ))
xdotool windowactivate "$dialog" 2>/dev/null || true
sleep 1
mkdir -p "$root/docs"
import -window root "$root/docs/screenshot.png"
echo "Wrote $root/docs/screenshot.png"
