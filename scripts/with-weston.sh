#!/usr/bin/env bash
# Runs a command on a Wayland desktop of its own: with-weston.sh WIDTHxHEIGHT COMMAND [ARGS...]
# Weston's headless back end (no GPU, no screen: the pixman renderer draws into memory) with
# XWayland for X clients. The command gets WAYLAND_DISPLAY, DISPLAY (XWayland's), XDG_RUNTIME_DIR
# and XDG_SESSION_TYPE=wayland, as a Wayland session gives them, so Qt takes Wayland itself; SDL
# and xdotool stay on X11 through XWayland. With --debug, weston-screenshooter can photograph the
# screen (into the current folder).
set -euo pipefail
size=$1; shift
width=${size%x*}
height=${size#*x}
runtime=$(mktemp -d)
chmod 700 "$runtime"
socket=wayland-morvane-$$
log=$runtime/weston.log
XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --use-pixman --socket="$socket" --xwayland \
  --width="$width" --height="$height" --idle-time=0 --debug >"$log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true; wait $server 2>/dev/null || true; rm -rf "$runtime"' EXIT
# Weston names XWayland's display in its log once it listens; a loaded machine may take a while.
display=
for _ in $(seq 600); do
  display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$log" | head -1)
  [[ -S "$runtime/$socket" && -n "$display" ]] && break
  kill -0 "$server" 2>/dev/null || { echo "with-weston.sh: weston did not start:" >&2; cat "$log" >&2; exit 1; }
  sleep 0.05
done
[[ -n "$display" ]] || { echo "with-weston.sh: weston started no XWayland" >&2; cat "$log" >&2; exit 1; }
status=0
XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=$socket XDG_SESSION_TYPE=wayland DISPLAY=$display "$@" || status=$?
exit "$status"
