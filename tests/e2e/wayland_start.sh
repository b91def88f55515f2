#!/usr/bin/env bash
# The program on a Wayland desktop (scripts/with-weston.sh), where Qt takes Wayland itself: it
# starts, opens the image given on its command line, shows the dialog and "Immagine Originale" with
# the picture pixel for pixel on the screen, and ends when told to. Keys and clicks need X (xdotool
# reaches only XWayland's windows), so this run covers start, the command line, the windows and
# what they show, seen through Wayland's own protocol log and a photograph of the compositor's
# screen (weston-screenshooter); the keyboard-driven runs cover the rest on X.
#   wayland_start.sh PROGRAM     (needs WAYLAND_DISPLAY: scripts/with-weston.sh)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
[[ -n "${WAYLAND_DISPLAY:-}" ]] || { echo "FAIL: no WAYLAND_DISPLAY" >&2; exit 1; }
e2e_start "$1"
make_bands "$work/bands.bmp"

# The client's side of the protocol, one request or event a line, on stderr.
cd "$work"
WAYLAND_DEBUG=client "$program" "$work/bands.bmp" 2>"$work/stderr" &
pid=$!

titled() { grep -qF "xdg_toplevel@" "$work/stderr" && grep -qF ".set_title(\"$1\")" "$work/stderr"; }
wait_until "the dialog on Wayland" titled Morvane
wait_until "\"Immagine Originale\" on Wayland" titled "Immagine Originale"
grep -q "XCB\|xcb" "$work/stderr" && { echo "FAIL: the program went through X11" >&2; exit 1; }
echo "ok   the dialog and \"Immagine Originale\" are Wayland windows"

# Each band of the picture is on the screen pixel for pixel: a solid rectangle of its colour, 300
# pixels high and 800 wide, unless the screen's right edge cuts it (the window manager places a
# window, and HighGUI's grows once the picture is set).
photograph() {
  rm -f "$work"/wayland-screenshot-*.png
  weston-screenshooter >/dev/null 2>&1 || return 1
  shot=$(ls "$work"/wayland-screenshot-*.png 2>/dev/null | head -1)
  [[ -n "$shot" ]]
}
band() {  # prints "WIDTH HEIGHT X PIXELS" of the bounding box of the colour in $shot
  convert "$shot" -fill black +opaque "rgb($1)" -fill white -opaque "rgb($1)" -trim \
    -format "%w %h %X %[fx:int(mean*w*h+0.5)]\n" info: 2>/dev/null | tr -d +
}
shows_band() {
  local w h x pixels screen
  read -r w h x pixels < <(band "$1") || return 1
  screen=$(identify -format %w "$shot")
  (( h == 300 && pixels == w * h && (w == 800 || (w > 0 && x + w == screen)) ))
}
shows_picture() { photograph && shows_band "$green" && shows_band "$blue"; }
wait_until "the picture on the screen pixel for pixel" shows_picture
echo "ok   the picture is on the screen pixel for pixel (green: $(band "$green"), blue: $(band "$blue"))"

kill -TERM "$pid"
wait_for_exit
(( status == 143 )) || { echo "FAIL: the program ended with status $status on SIGTERM" >&2; exit 1; }
echo "ok   the program ended when told to"
