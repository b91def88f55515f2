#!/usr/bin/env bash
# Runs a command on an X server of its own: with-xvfb.sh WIDTHxHEIGHT COMMAND [ARGS...]
# Xvfb picks a free display number itself (-displayfd), so runs started at the same moment, by
# this project or by anyone else on the machine, never race for one as `xvfb-run -a` can.
#
# -noreset: by default an X server resets itself each time its last client disconnects, and a
# client that connects during that reset is dropped ("could not connect to display"). A test suite
# whose tests connect and disconnect one after another hits that window now and then.
set -euo pipefail
size=$1; shift
numberfile=$(mktemp)
errors=$(mktemp)
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$numberfile" 2>"$errors" &
server=$!
trap 'kill $server 2>/dev/null || true; wait $server 2>/dev/null || true; rm -f "$numberfile" "$errors"' EXIT
# Xvfb writes the number and a newline once it accepts connections; only a whole line is read, so a
# number is never taken half-written. A loaded machine may take a while to start it.
for _ in $(seq 600); do
  [[ -s "$numberfile" && -z "$(tail -c 1 "$numberfile")" ]] && break  # ends in the newline
  kill -0 "$server" 2>/dev/null || { echo "with-xvfb.sh: Xvfb did not start:" >&2; cat "$errors" >&2; exit 1; }
  sleep 0.05
done
number=$(head -n 1 "$numberfile")
[[ "$number" =~ ^[0-9]+$ ]] || { echo "with-xvfb.sh: Xvfb gave no display number" >&2; cat "$errors" >&2; exit 1; }
status=0
DISPLAY=:$number "$@" || status=$?
exit "$status"
