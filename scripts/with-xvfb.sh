#!/usr/bin/env bash
# Runs a command on an X server of its own: with-xvfb.sh WIDTHxHEIGHT COMMAND [ARGS...]
# Xvfb picks a free display number itself (-displayfd), so runs started at the same moment, by
# this project or by anyone else on the machine, never race for one as `xvfb-run -a` can.
set -euo pipefail
size=$1; shift
numberfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$numberfile" 2>/dev/null &
server=$!
trap 'kill $server 2>/dev/null || true; wait $server 2>/dev/null || true; rm -f "$numberfile"' EXIT
for _ in $(seq 200); do
  [[ -s "$numberfile" ]] && break
  kill -0 "$server" 2>/dev/null || { echo "with-xvfb.sh: Xvfb did not start" >&2; exit 1; }
  sleep 0.05
done
number=$(tr -dc '0-9' <"$numberfile")
[[ -n "$number" ]] || { echo "with-xvfb.sh: Xvfb gave no display number" >&2; exit 1; }
status=0
DISPLAY=:$number "$@" || status=$?
exit "$status"
