#!/usr/bin/env bash
# Video playback benchmark: bench/video/run.sh [BUILD_DIR] (default build/release).
# Plays each clip below with our player (video_play_bench: the player's chain and the real
# renderer) and with three other players on their cheapest software paths, on an X server of its
# own (Xvfb, 3840x2160, so that every clip shows at its own size), and prints for each clip the
# CPU seconds (user + system of the whole process, from /usr/bin/time) of every player, the ratio
# ours / least of the others, our frames presented against the frames in the file, and our time
# from the call of Run to the first frame on screen (Run itself cues the graph: it returns once the
# first frame is decoded, and the clock starts then).
# Beside that time it prints its floor, measured in the same X server right before each of our runs
# (video_shm_floor): a bare Xlib client's first MIT-SHM put of a new picture of the clip's size,
# and its second. Where page faults are dear (a virtual machine) the server's first read of a new
# 4K buffer takes about 100 ms, which no player can avoid; the first frame is judged against it.
#   GStreamer: gst-launch-1.0 -q playbin uri=file://F video-sink=ximagesink audio-sink=fakesink
#   mpv:       mpv --no-config --vo=x11 --no-audio F
#   ffplay:    SDL_RENDER_DRIVER=software ffplay -autoexit -an F
# Beside the players it runs ffmpeg decoding the clip alone
#   ffmpeg -v error -i F -f null -
# (no conversion, no display), and prints our CPU against it (ours / ffmpeg). Then the limit: ffmpeg
# as a player on X without a GPU must work, short of the display, keeping the clip's time and
# converting every picture to BGRX,
#   ffmpeg -v error -re -i F -pix_fmt bgra -f null -
# and our CPU against that (/paced, the limit): on a virtual machine, decoding paced costs more CPU
# than decoding flat out, so a player's floor is the paced figure, not the flat-out one.
# Runs are interleaved (run 1 of every player on every clip, then run 2, ...); RUNS (default 3)
# sets their number. The CPU figure is the least of the runs (the one least disturbed by anything
# else on the machine), the dropped frames and the first-frame time the worst.
# CLIPS=name,name limits the clips (names as in the table). The clips are made with ffmpeg from
# lavfi's testsrc2 into BUILD_DIR/bench/video/clips; the other players are installed from
# scripts/packages-bench.txt when missing.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
player=$build/bench/video/video_play_bench
floor=$build/bench/video/video_shm_floor
bench_on_own_display 3840x2160 "$player" "$floor"

# name, size, rate, seconds, encoder arguments
all_clips=(
  "mjpeg-720p 1280x720 25 10 -c:v mjpeg -q:v 3"
  "mpeg4-720p 1280x720 25 10 -c:v mpeg4 -q:v 3"
  "h264-1080p 1920x1080 25 8 -c:v libx264 -pix_fmt yuv420p"
  "h264-2160p 3840x2160 30 6 -c:v libx264 -pix_fmt yuv420p"
  "mjpeg-2160p 3840x2160 30 6 -c:v mjpeg -q:v 3"
)
clips_dir=$build/bench/video/clips
mkdir -p "$clips_dir"
names=() files=() frames=() sizes=()
for clip in "${all_clips[@]}"; do
  read -r name size rate seconds args <<<"$clip"
  [[ -z "${CLIPS:-}" || ",$CLIPS," == *",$name,"* ]] || continue
  file=$clips_dir/$name.avi
  # shellcheck disable=SC2086 # the encoder arguments are words
  [[ -s "$file" ]] || ffmpeg -hide_banner -loglevel error -nostdin -y \
    -f lavfi -i "testsrc2=s=$size:r=$rate:d=$seconds" $args "$file"
  names+=("$name") files+=("$file") sizes+=("$size")
  frames+=("$(ffprobe -v error -select_streams v:0 -count_packets -show_entries stream=nb_read_packets -of csv=p=0 "$file")")
done

players=(ours gstreamer mpv ffplay ffmpeg paced)
command_of() {  # command_of PLAYER FILE: sets cmd to the command line that plays FILE
  case $1 in
    ours) cmd=("$player" "$2") ;;
    # Its decoders' warnings name each frame they skip to catch up (QoS), which the table counts.
    gstreamer) cmd=(env GST_DEBUG=videodecoder:2 GST_DEBUG_NO_COLOR=1 gst-launch-1.0 -q playbin "uri=file://$2" video-sink=ximagesink audio-sink=fakesink) ;;
    mpv) cmd=(mpv --no-config --vo=x11 --no-audio --really-quiet "$2") ;;
    ffplay) cmd=(env SDL_RENDER_DRIVER=software ffplay -hide_banner -loglevel error -stats -autoexit -an "$2") ;;
    ffmpeg) cmd=(ffmpeg -v error -nostdin -i "$2" -f null -) ;;
    # ffmpeg again, keeping the clip's time (-re) and converting each picture to the window's BGRX.
    paced) cmd=(ffmpeg -v error -nostdin -re -i "$2" -pix_fmt bgra -f null -) ;;
  esac
}
out=$(mktemp) timing=$(mktemp)
trap 'rm -f "$out" "$timing"' EXIT
cpu_of() {  # cpu_of PLAYER FILE: prints its CPU seconds (user + system), or "fail"; its output goes to $out
  local cmd
  command_of "$1" "$2"
  if /usr/bin/time -f "%U %S" -o "$timing" "${cmd[@]}" >"$out" 2>&1 </dev/null; then
    awk '{ printf "%.2f", $1 + $2 }' "$timing"
  else
    echo fail
  fi
}
min() { awk -v a="$1" -v b="$2" 'BEGIN { if (b == "fail") print (a == "" ? b : a); else print (a == "" || a == "fail" || b + 0 < a + 0) ? b : a }'; }
max() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b + 0 > a + 0) ? b : a }'; }

declare -A cpu drawn dropped first skipped over floors
runs=${RUNS:-3}
for ((run = 1; run <= runs; ++run)); do
  for i in "${!names[@]}"; do
    for p in "${players[@]}"; do
      if [[ $p == ours ]]; then
        read -r floor_first floor_second < <("$floor" "${sizes[$i]}" | sed -n 's/first_put_ms=\([0-9.]*\) second_put_ms=\([0-9.]*\)/\1 \2/p') || true
        floors[$i]+="${floors[$i]:+, }${floor_first:-?}/${floor_second:-?}"
      fi
      c=$(cpu_of "$p" "${files[$i]}")
      cpu[$i,$p]=$(min "${cpu[$i,$p]:-}" "$c")
      case $p in
        gstreamer) skipped[$i,$p]=$(max "${skipped[$i,$p]:-}" "$(grep -c 'Dropping frame due to QoS' "$out" || true)") ;;
        ffplay) skipped[$i,$p]=$(max "${skipped[$i,$p]:-}" "$(tr '\r' '\n' <"$out" | grep -o 'fd= *[0-9]*' | tail -1 | tr -dc '0-9')") ;;
      esac
      if [[ $p == ours ]]; then
        read -r d x f r < <(sed -n 's/.*frames_drawn=\([0-9]*\) frames_dropped=\([0-9]*\) first_frame_ms=\(-\?[0-9]*\) run_ms=\([0-9]*\).*/\1 \2 \3 \4/p' "$out") || true
        drawn[$i]=$(min "${drawn[$i]:-}" "${d:-0}") dropped[$i]=$(max "${dropped[$i]:-}" "${x:-?}")
        # No frame on screen counts as no answer (-1), whatever Run took.
        to_picture=$(awk -v f="${f:--1}" -v r="${r:-0}" 'BEGIN { print (f < 0) ? -1 : f + r }')
        first[$i]=$(max "${first[$i]:-}" "$to_picture")
        # No picture, or no floor, counts as missing the goal.
        over[$i]=$(max "${over[$i]:-}" "$(awk -v t="$to_picture" -v fl="${floor_first:-}" 'BEGIN { print (t < 0 || fl == "") ? 99999 : t - fl }')")
      fi
    done
  done
done

printf '%-12s %7s %10s %7s %7s %10s %7s %7s %7s %6s %14s %13s %10s %6s\n' clip ours gstreamer mpv ffplay "ours/least" ffmpeg /ffmpeg \
  paced "limit" "frames" "Run-to-1st-ms" "over-floor" goals
for i in "${!names[@]}"; do
  least=$(for p in gstreamer mpv ffplay; do echo "${cpu[$i,$p]}"; done | grep -v fail | sort -g | head -1)
  ratio=$(awk -v a="${cpu[$i,ours]}" -v b="${least:-}" 'BEGIN { if (b == "" || a == "fail") print "-"; else printf "%.2f", a / b }')
  # 4K is judged against the floor, smaller sizes against 100 ms.
  if [[ ${sizes[$i]} == 3840x2160 ]]; then picture_ok=$(awk -v o="${over[$i]}" 'BEGIN { print (o <= 30) }')
  else picture_ok=$(awk -v t="${first[$i]}" 'BEGIN { print (t >= 0 && t <= 100) }'); fi
  ratio_to() { awk -v a="${cpu[$i,ours]}" -v b="$1" 'BEGIN { if (a == "fail" || b == "fail" || b + 0 <= 0) print "-"; else printf "%.2f", a / b }'; }
  flat=$(ratio_to "${cpu[$i,ffmpeg]}") limit=$(ratio_to "${cpu[$i,paced]}")
  goals=$(awk -v r="$ratio" -v l="$limit" -v d="${dropped[$i]}" -v n="${drawn[$i]}" -v all="${frames[$i]}" -v p="$picture_ok" \
    'BEGIN { print (r != "-" && r <= 0.6 && l != "-" && l <= 1.0 && d == 0 && n == all && p) ? "met" : "missed" }')
  printf '%-12s %7s %10s %7s %7s %10s %7s %7s %7s %6s %14s %13s %10s %6s\n' "${names[$i]}" "${cpu[$i,ours]}" "${cpu[$i,gstreamer]}" "${cpu[$i,mpv]}" \
    "${cpu[$i,ffplay]}" "$ratio" "${cpu[$i,ffmpeg]}" "$flat" "${cpu[$i,paced]}" "$limit" "${drawn[$i]}/${frames[$i]}, ${dropped[$i]} dr" \
    "${first[$i]}" "${over[$i]}" "$goals"
done
echo "CPU seconds per clip, least of $runs interleaved runs; frames, first frame and its excess over the floor"
echo "(Run-to-1st less the floor measured just before it): worst run of ours."
echo "Floor: a bare client's first MIT-SHM put of a new picture of the clip's size / its second, ms, each run:"
for i in "${!names[@]}"; do
  printf '  %-12s %-10s %s\n' "${names[$i]}" "${sizes[$i]}" "${floors[$i]}"
done
echo "Frames the others left out to catch up (worst run; mpv does not say): GStreamer skips decoding them."
for i in "${!names[@]}"; do
  printf '  %-12s gstreamer %s, ffplay %s\n' "${names[$i]}" "${skipped[$i,gstreamer]:-?}" "${skipped[$i,ffplay]:-?}"
done
echo "/ffmpeg: ours / ffmpeg decoding the clip alone (-f null). Paced: ffmpeg decoding at the clip's rate"
echo "(-re) and converting every picture to BGRX (-pix_fmt bgra), what any player on X without a GPU does"
echo "short of putting pictures on screen; the limit is ours against it."
echo "Goals: ours/least <= 0.6, limit (ours / paced) <= 1.0, every frame shown and none dropped, first frame within 30 ms of"
echo "the floor at 3840x2160 and <= 100 ms after Run at smaller sizes."
echo "Load when done: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
