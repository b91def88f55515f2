#!/usr/bin/env bash
# Image benchmark: bench/photo/run.sh [BUILD_DIR] (default build/release; build with benchmarks).
# On an X server of its own (Xvfb 1920x1080, the screen of a laptop), with two JPEG photos that
# ImageMagick makes deterministically (a plasma fractal with fine noise: detail everywhere, as a
# photo has): 6000x4000 (24 MP, 7.7 MB, a camera's) and 12000x8400 (100 MP, 32 MB, the largest
# cameras'; made by make_photo, as ImageMagick takes minutes over it here),
# prints for each:
#  1. Opening the photo: `morvane PHOTO` until its window "Immagine Originale" is mapped, and until
#     it shows the picture (startup_time --painted), against `feh PHOTO` timed alike, taking turns
#     (the two photos too), median of RUNS (default 5) each, and the ratios (goal <= 1.0, in every
#     run: each run's mapped time against feh's run beside it is printed too), and the CPU time each
#     had used by the window mapped.
#  2. Memory: the program's peak resident set with the photo open less the program's own started
#     without a file, in copies of the decoded picture (width x height x 3 bytes; goal <= 3.3), and
#     feh's whole peak beside it. Read three seconds after the window is mapped (VmHWM): the
#     program loads its modules once a photo given at start is shown, and the figure must hold them.
#     Each run's figure is printed too: the goal holds in every run.
#  3. Where the time of opening goes, step by step in the program's set-up (show_bench open).
# Then, for the 24 MP photo:
#  4. From a processing click to the result painted, at 6000x4000 and 3840x2160: the program's image
#     windows and OpenCV's HighGUI in the same run, each against memcpy of the picture (show_bench
#     click; goal program <= 0.5x HighGUI at 6000x4000).
# feh is installed from scripts/packages-bench.txt when missing.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
runs=${RUNS:-5}
program=$build/app/morvane
timer=$build/bench/startup/startup_time
shower=$build/bench/photo/show_bench
maker=$build/bench/photo/make_photo
bench_on_own_display 1920x1080 "$program" "$timer" "$shower" "$maker"
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}

photos=$build/bench/photo/photos
mkdir -p "$photos"
photo=$photos/photo-6000x4000.jpg
photo4k=$photos/photo-3840x2160.jpg
photo100=$photos/photo-12000x8400.jpg
if [[ ! -s "$photo" ]]; then
  convert -seed 7 -size 1500x1000 plasma:fractal -resize 6000x4000 -seed 7 -attenuate 0.28 +noise Gaussian \
    -quality 90 "$photo"
fi
[[ -s "$photo4k" ]] || convert "$photo" -resize '3840x2160!' -quality 90 "$photo4k"
# Past what ImageMagick holds in memory here: made by make_photo alike (detail everywhere, colour at
# full resolution, quality 90, as many bytes a pixel: 32 MB).
[[ -s "$photo100" ]] || "$maker" 12000 8400 "$photo100"
sizes=("$photo" 6000x4000 "$photo100" 12000x8400)

median() { tr ' ' '\n' | grep . | sort -n | awk '{ t[NR] = $1 } END { print (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'; }
# startup_time prints: seconds to the window, CPU seconds by then, peak RSS in kB three seconds later.
measure() { "$timer" --peak-rss-after 3 "$@" 2>/dev/null; }

# Until the window shows the picture: each viewer maps its window, then paints it (feh some 50 ms
# later, the program about 10 ms).
painted() { "$timer" --painted "$@" 2>/dev/null; }

# Figures by "viewer size": morvane, feh and idle (the program without a file, measured beside each
# photo's runs), each a list of runs.
declare -A wall cpu rss painted_wall
for _ in $(seq "$runs"); do
  for ((i = 0; i < ${#sizes[@]}; i += 2)); do
    file=${sizes[i]} size=${sizes[i + 1]}
    read -r s c kb < <(measure "Immagine Originale" "$program" "$file")
    wall[morvane $size]+="$s "; cpu[morvane $size]+="$c "; rss[morvane $size]+="$kb "
    read -r s c kb < <(measure fehphoto feh --title fehphoto "$file")
    wall[feh $size]+="$s "; cpu[feh $size]+="$c "; rss[feh $size]+="$kb "
    read -r s _ kb < <(measure Morvane "$program"); wall[idle $size]+="$s "; rss[idle $size]+="$kb "
    # Each after the same rest as the runs above, which wait three seconds for the memory figure:
    # on a virtual machine that hands free memory back to its host, a run right after another
    # finds its pages still backed and starts faster.
    sleep 3
    read -r s _ < <(painted "Immagine Originale" "$program" "$file"); painted_wall[morvane $size]+="$s "
    sleep 3
    read -r s _ < <(painted fehphoto feh --title fehphoto "$file"); painted_wall[feh $size]+="$s "
    sleep 3
  done
done

each() { tr ' ' '\n' <<<"$1" | grep . | awk '{ printf "%s%.0f", (NR > 1 ? " " : ""), $1 * 1000 }'; }
ms() { awk -v t="$1" 'BEGIN { print t * 1000 }'; }
for ((i = 0; i < ${#sizes[@]}; i += 2)); do
  file=${sizes[i]} size=${sizes[i + 1]}
  picture_kb=$((${size%x*} * ${size#*x} * 3 / 1024))
  echo "opening a ${size} JPEG of $(($(stat -c %s "$file") / 1000)) kB until its window is mapped, and painted," \
    "median of $runs (load average: $(cut -d' ' -f1-3 /proc/loadavg))"
  printf '  %-24s %9s %9s   %-32s %s\n' "" "mapped ms" "painted" "mapped, each run" "painted, each run"
  for name in morvane feh; do
    printf '  %-24s %9.0f %9.0f   %-32s %s\n' "$name PHOTO" "$(ms "$(median <<<"${wall[$name $size]}")")" \
      "$(ms "$(median <<<"${painted_wall[$name $size]}")")" "$(each "${wall[$name $size]}")" "$(each "${painted_wall[$name $size]}")"
  done
  awk -v m="$(median <<<"${wall[morvane $size]}")" -v f="$(median <<<"${wall[feh $size]}")" \
    -v pm="$(median <<<"${painted_wall[morvane $size]}")" -v pf="$(median <<<"${painted_wall[feh $size]}")" \
    'BEGIN { printf "  ratio morvane / feh: %.2f mapped, %.2f painted (goal <= 1.00)\n", m / f, pm / pf }'
  # On a machine shared with other work the CPU time each had used by then is steadier than the
  # clock, and tells the program's two threads from feh's one.
  awk -v m="$(median <<<"${cpu[morvane $size]}")" -v f="$(median <<<"${cpu[feh $size]}")" \
    'BEGIN { printf "  CPU by the window mapped, median: morvane %.0f ms, feh %.0f ms (%.2f)\n", m * 1000, f * 1000, m / f }'
  # The goal holds in every run, not only in the median: each run against feh's run beside it.
  paste -d' ' <(tr ' ' '\n' <<<"${wall[morvane $size]}" | grep .) <(tr ' ' '\n' <<<"${wall[feh $size]}" | grep .) |
    awk '{ r = $1 / $2; if (r > worst) worst = r; s = s sprintf("%s%.2f", NR > 1 ? " " : "", r) }
         END { printf "  mapped, run by run: %s (worst %.2f)\n", s, worst }'
  paste -d' ' <(tr ' ' '\n' <<<"${painted_wall[morvane $size]}" | grep .) <(tr ' ' '\n' <<<"${painted_wall[feh $size]}" | grep .) |
    awk '{ r = $1 / $2; if (r > worst) worst = r; s = s sprintf("%s%.2f", NR > 1 ? " " : "", r) }
         END { printf "  painted, run by run: %s (worst %.2f)\n", s, worst }'
  echo "memory, peak resident set (VmHWM) three seconds after the window is mapped, median of $runs"
  printf '  %-40s %6.0f MB\n' "morvane PHOTO" "$(awk -v k="$(median <<<"${rss[morvane $size]}")" 'BEGIN { print k / 1024 }')"
  printf '  %-40s %6.0f MB\n' "morvane started without a file" "$(awk -v k="$(median <<<"${rss[idle $size]}")" 'BEGIN { print k / 1024 }')"
  printf '  %-40s %6.0f MB\n' "feh PHOTO (the whole process)" "$(awk -v k="$(median <<<"${rss[feh $size]}")" 'BEGIN { print k / 1024 }')"
  awk -v p="$(median <<<"${rss[morvane $size]}")" -v i="$(median <<<"${rss[idle $size]}")" -v c="$picture_kb" \
    'BEGIN { printf "  photo open less idle: %.2f copies of the decoded picture (%d MB each; goal <= 3.30)\n", (p - i) / c, c / 1024 }'
  paste -d' ' <(tr ' ' '\n' <<<"${rss[morvane $size]}" | grep .) <(tr ' ' '\n' <<<"${rss[idle $size]}" | grep .) |
    awk -v c="$picture_kb" '{ r = ($1 - $2) / c; if (r > worst) worst = r; s = s sprintf("%s%.2f", NR > 1 ? " " : "", r) }
         END { printf "  copies, run by run: %s (worst %.2f)\n", s, worst }'
  echo
done
"$shower" open "$photo" 2>/dev/null
echo
"$shower" open "$photo100" 2>/dev/null
echo
"$shower" click "$photo" "$photo4k" 2>/dev/null
