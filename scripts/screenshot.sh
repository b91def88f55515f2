#!/usr/bin/env bash
# Makes the README's pictures of the program, each on an Xvfb screen of its own, and builds the
# release program and the samples when needed:
# - docs/screenshot.png (1920x1080): the dialog and both image windows with the sample pattern and
#   the result of "Bordi" on it, zoomed in with the keys until each pixel shows its values (the
#   original follows), and the tooltip of the pixel under the mouse;
# - docs/layout.png (1366x768, a laptop's screen): a 4000x3000 photo just opened and the result of
#   "Erosione" on it, where the program lays them out with the dialog.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [[ -z "${MORVANE_SCREENSHOT_INNER:-}" ]]; then
  "$root/scripts/build.sh" release -DCMAKE_BUILD_TYPE=Release --target morvane print_dialog_template
  "$root/scripts/make-samples.sh"
  env MORVANE_SCREENSHOT_INNER=layout "$root/scripts/with-xvfb.sh" 1366x768 "$0" "$@"
  exec env MORVANE_SCREENSHOT_INNER=values "$root/scripts/with-xvfb.sh" 1920x1080 "$0" "$@"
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

if [[ $MORVANE_SCREENSHOT_INNER == layout ]]; then
  work=$(mktemp -d)
  # A photo's worth of detail: a plasma fractal with a fixed seed, enlarged to 12 megapixels.
  convert -seed 11 -size 800x600 plasma:fractal -blur 0x1 -resize 4000x3000 -quality 92 "$work/photo.jpg"
  "$root/build/release/app/morvane" "$work/photo.jpg" 2>/dev/null &
  pid=$!
  trap 'kill $pid $wm 2>/dev/null || true; rm -rf "$work"' EXIT
  dialog=$(wait_window Morvane)
  original=$(wait_window "Immagine Originale")
  wait_until "the dialog painted" has_text_in "$dialog" "Erosione"
  click_control "$dialog" "Erosione"
  result=$(wait_window "Immagine Risultante")
  # Painted: the photo's detail, not a flat background.
  painted() {
    import -window "$1" "$work/shot.png" 2>/dev/null &&
      (( $(convert "$work/shot.png" -format '%[fx:int(1000*standard_deviation)]' info:) > 20 ))
  }
  wait_until "the original painted" painted "$original"
  wait_until "the result painted" painted "$result"
  xdotool windowraise "$dialog"
  wait_until "the dialog painted" has_text_in "$dialog" "Erosione"
  mkdir -p "$root/docs"
  import -window root "$root/docs/layout.png"
  echo "Wrote $root/docs/layout.png"
  exit 0
fi

cd "$root/samples"
"$root/build/release/app/morvane" 2>/dev/null &
pid=$!
trap 'kill $pid $wm 2>/dev/null || true' EXIT

dialog=$(wait_window Morvane)
open_file "$dialog" "$root/samples/pattern.jpg"
original=$(wait_window "Immagine Originale")
# The image windows place themselves beside the dialog; nothing is moved by hand.
click_control "$dialog" "Bordi"
result=$(wait_window "Immagine Risultante")
# Ctrl+wheel over the noisy chequers at the bottom right, where the edge map has values to show:
# eighteen notches of a quarter, 1.25^18, pixels of 55 screen pixels, which hold their values.
xdotool windowactivate --sync "$result"
xdotool mousemove --window "$result" 440 262 keydown ctrl click --repeat 18 --delay 40 4 keyup ctrl
# The zoom's percent fades out; the window stays the same from then on.
grab() { import -window "$result" "$1" 2>/dev/null; }
settled() {
  grab "$work/a.png" && sleep 0.3 && grab "$work/b.png" &&
    [[ $(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1) == 0 ]]
}
work=$(mktemp -d)
trap 'kill $pid $wm 2>/dev/null || true; rm -rf "$work"' EXIT
wait_until "the result window settled" settled
# The mouse rests on a pixel of the result: its tooltip comes after the usual delay.
xdotool mousemove --window "$result" 441 263
has_tooltip() {
  local window
  for window in $(xdotool search --onlyvisible --class morvane 2>/dev/null); do
    xprop -id "$window" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_TOOLTIP && return 0
  done
  return 1
}
wait_until "the tooltip" has_tooltip
xdotool windowraise "$dialog"
wait_until "the dialog painted" has_text_in "$dialog" "Apri Immagine"
mkdir -p "$root/docs"
import -window root "$root/docs/screenshot.png"
echo "Wrote $root/docs/screenshot.png"
