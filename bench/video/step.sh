#!/usr/bin/env bash
# Step benchmark: bench/video/step.sh [BUILD_DIR] (default build/release).
# ',' pressed 25 times through XTEST, each once the last one's picture is up, from the middle of a
# paused stretch between key frames (5 s into a 20 s H.264 1080p clip with a key frame every 250 frames),
# in our player (video_step_bench: the player's chain and the real renderer) and in mpv beside it
# (the same keys to its window, its position read through its IPC socket), on an X server of its
# own (Xvfb, 1920x1200). Prints the first press, the median and worst of the next 24, and the
# whole run, for both, and the stretch's decode alone (ffmpeg decoding frames 0-125 to nothing).
# Goals: the first press at most the stretch's decode, the next at most 30 ms median, the whole run
# at most 0.5x mpv's.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
bench=$build/bench/video/video_step_bench
[[ -x "$bench" ]] || { echo "missing $bench: build with -DMORVANE_BUILD_BENCHMARKS=ON" >&2; exit 1; }
command -v mpv >/dev/null || { echo "mpv is missing: install scripts/packages-bench.txt" >&2; exit 1; }

if [[ -z "${MORVANE_BENCH_DISPLAY:-}" ]]; then
  export MORVANE_BENCH_DISPLAY=1
  exec "$root/scripts/with-xvfb.sh" 1920x1200 "$0" "$build"
fi

clips_dir=$build/bench/video/clips
mkdir -p "$clips_dir"
file=$clips_dir/step-h264-1080p-gop250.avi
[[ -s "$file" ]] || ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "testsrc2=s=1920x1080:r=25:d=20" \
  -c:v libx264 -preset fast -pix_fmt yuv420p -g 250 -keyint_min 250 -sc_threshold 0 "$file"

# The stretch's decode: the key frame at 0 s up to the picture at 5 s, the least of 3 runs.
decode_ms=$(for _ in 1 2 3; do
  s=$(date +%s%N); ffmpeg -hide_banner -loglevel error -nostdin -i "$file" -frames:v 126 -f null - ; e=$(date +%s%N)
  echo $(( (e - s) / 1000000 ))
done | sort -n | head -1)

echo "== ours"
ours=$("$bench" "$file" 5 25) || { echo "$ours"; echo "video_step_bench failed" >&2; exit 1; }
echo "$ours"

echo "== mpv"
socket=$(mktemp -u)
mpv --no-config --vo=x11 --no-audio --pause --start=5 --force-window=immediate --title=mpv-step \
    --input-ipc-server="$socket" "$file" >/dev/null 2>&1 &
mpv_pid=$!
trap 'kill $mpv_pid 2>/dev/null || true; rm -f "$socket"' EXIT
mpv_out=$(python3 - "$socket" <<'PY'
import json, socket, subprocess, sys, time
path = sys.argv[1]
deadline = time.time() + 30
while True:
    try:
        s = socket.socket(socket.AF_UNIX); s.connect(path); break
    except OSError:
        if time.time() > deadline: sys.exit("no mpv socket")
        time.sleep(0.05)
f = s.makefile("rwb")
def ask(prop):
    f.write((json.dumps({"command": ["get_property", prop], "request_id": 1}) + "\n").encode()); f.flush()
    while True:
        reply = json.loads(f.readline())
        if reply.get("request_id") == 1:
            return reply.get("data")
while ask("time-pos") is None or abs(ask("time-pos") - 5.0) > 0.05:
    if time.time() > deadline: sys.exit("mpv did not come to 5 s")
    time.sleep(0.05)
window = ""
while not window:
    window = subprocess.run(["xdotool", "search", "--name", "^mpv-step$"], capture_output=True, text=True).stdout.split()
    window = window[0] if window else ""
    time.sleep(0.05)
subprocess.run(["xdotool", "windowfocus", "--sync", window])
# mpv takes no keys until its window is up and its first picture drawn: set-up, not timed.
time.sleep(2)
times = []
start = time.monotonic()
for i in range(25):
    before = ask("time-pos")
    pressed = time.monotonic()
    subprocess.run(["xdotool", "key", "comma"])
    while True:
        now = ask("time-pos")
        if now is not None and now < before - 0.001:
            break
        if time.monotonic() - pressed > 10:
            focus = subprocess.run(["xdotool", "getwindowfocus"], capture_output=True, text=True).stdout.strip()
            sys.exit("mpv showed no picture within 10 s (at %s, from %s; focus %s, window %s)" % (now, before, focus, window))
        time.sleep(0.0002)
    times.append((time.monotonic() - pressed) * 1000)
    print("press %d: %.3f s to %.3f s in %.1f ms" % (i + 1, before, now, times[-1]))
total = (time.monotonic() - start) * 1000
nxt = sorted(times[1:])
median = (nxt[len(nxt) // 2] + nxt[(len(nxt) - 1) // 2]) / 2
print("first_ms=%.1f next_median_ms=%.1f next_worst_ms=%.1f total_ms=%.1f" % (times[0], median, nxt[-1], total))
PY
) || { echo "$mpv_out"; echo "mpv run failed" >&2; exit 1; }
echo "$mpv_out"

field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p" <<<"$2" | tail -1; }
of=$(field first_ms "$ours"); om=$(field next_median_ms "$ours"); ow=$(field next_worst_ms "$ours"); ot=$(field total_ms "$ours")
mf=$(field first_ms "$mpv_out"); mm=$(field next_median_ms "$mpv_out"); mw=$(field next_worst_ms "$mpv_out"); mt=$(field total_ms "$mpv_out")
echo
printf '%-6s %10s %16s %15s %10s\n' player first-ms next-median-ms next-worst-ms total-ms
printf '%-6s %10s %16s %15s %10s\n' ours "$of" "$om" "$ow" "$ot"
printf '%-6s %10s %16s %15s %10s\n' mpv "$mf" "$mm" "$mw" "$mt"
echo "stretch decode (ffmpeg, frames 0-125): $decode_ms ms"
awk -v f="$of" -v d="$decode_ms" -v m="$om" -v t="$ot" -v mt="$mt" 'BEGIN {
  printf "first press %s the stretch decode; next median %s 30 ms; whole run %.2fx mpv (goal <= 0.5x): %s\n",
    (f <= d) ? "<=" : ">", (m <= 30) ? "<=" : ">", t / mt, (t <= 0.5 * mt) ? "met" : "missed" }'
echo "Load when done: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
