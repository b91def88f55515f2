#!/usr/bin/env bash
# Makes docs/screenshot.png: the dialog and both image windows, on an Xvfb screen of its own.
# Builds the release program and the samples when needed. The picture shows the sample image and
# the result of "Scanna e sbianca" on it (green bands turned white).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [[ -z "${MORVANE_SCREENSHOT_INNER:-}" ]]; then
  "$root/scripts/build.sh" release -DCMAKE_BUILD_TYPE=Release --target morvane print_dialog_template
  "$root/scripts/make-samples.sh"
  exec env MORVANE_SCREENSHOT_INNER=1 "$root/scripts/with-xvfb.sh" 1920x1080 "$0" "$@"
fi

source "$root/tests/e2e/lib.sh"
load_template "$root/build/release/tests/e2e/print_dialog_template"
# A window manager draws the title bars. The dialog asks for a title bar without buttons (Qt's
# Motif hints allow moving and resizing only); openbox still draws its buttons, as it draws them
# for every window, while other window managers leave them out.
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_until "the window manager" wm_running
cd "$root/samples"
"$root/build/release/app/morvane" 2>/dev/null &
pid=$!
trap 'kill $pid $wm 2>/dev/null || true' EXIT

dialog=$(wait_window Morvane)
open_file "$dialog" "$root/samples/bands.bmp"
original=$(wait_window "Immagine Originale")
# The image windows place themselves beside the dialog; nothing is moved by hand.
click_control "$dialog" "Scanna e sbianca"
result=$(wait_window "Immagine Risultante")
xdotool windowactivate "$dialog" 2>/dev/null || true
wait_until "the dialog painted" has_text_in "$dialog" "Apri Immagine"
mkdir -p "$root/docs"
import -window root "$root/docs/screenshot.png"
echo "Wrote $root/docs/screenshot.png"
