#!/usr/bin/env bash
# Makes the small, deterministic clips of the video tests: make-clips.sh OUTDIR. Every clip comes
# from ffmpeg's own generators; nothing is downloaded. Idempotent: existing clips are kept.
set -euo pipefail
out=$1
mkdir -p "$out"

ff() {  # ff NAME ARGS...: writes $out/NAME unless it exists
  local name=$1; shift
  [[ -s "$out/$name" ]] && return 0
  ffmpeg -hide_banner -loglevel error -nostdin -y "$@" -fflags +bitexact -flags:v +bitexact -map_metadata -1 \
    "$out/$name.tmp.${name##*.}"
  mv "$out/$name.tmp.${name##*.}" "$out/$name"
}

# Three red, three green, three blue frames, uncompressed, 10 fps: exact colours, known times.
ff colours.avi -f lavfi -i "color=c=red:s=32x24:r=10:d=0.3,format=bgr24[a];color=c=lime:s=32x24:r=10:d=0.3,format=bgr24[b];color=c=blue:s=32x24:r=10:d=0.3,format=bgr24[c];[a][b][c]concat=n=3:v=1:a=0" \
  -c:v rawvideo -pix_fmt bgr24

# One codec per clip: five frames of one colour (R 0x33, G 0x66, B 0xCC) at 25 fps.
solid=(-f lavfi -i "color=c=0x3366CC:s=128x96:r=25:d=0.2,format=rgb24")
ff codec-mjpeg.avi "${solid[@]}" -c:v mjpeg -q:v 2 -pix_fmt yuvj420p
ff codec-mjpeg-422.avi "${solid[@]}" -c:v mjpeg -q:v 2 -pix_fmt yuvj422p
ff codec-mjpeg-444.avi "${solid[@]}" -c:v mjpeg -q:v 2 -pix_fmt yuvj444p
# Lossless JPEG frames in an MJPEG stream (the AVI muxer refuses the lossless codec's own tag).
if [[ ! -s "$out/codec-mjpeg-lossless.avi" ]]; then
  ffmpeg -hide_banner -loglevel error -nostdin "${solid[@]}" -c:v ljpeg -pix_fmt bgr24 -f mjpeg - |
    ffmpeg -hide_banner -loglevel error -nostdin -y -f mjpeg -framerate 25 -i - -c:v copy -frames:v 5 -fflags +bitexact \
      -map_metadata -1 "$out/codec-mjpeg-lossless.tmp.avi"
  mv "$out/codec-mjpeg-lossless.tmp.avi" "$out/codec-mjpeg-lossless.avi"
fi
ff codec-mpeg4.avi "${solid[@]}" -c:v mpeg4 -q:v 2
# The same colour 102 pixels wide, a width that is no multiple of 8.
ff codec-mpeg4-odd-width.avi -f lavfi -i "color=c=0x3366CC:s=102x60:r=25:d=0.2,format=rgb24" -c:v mpeg4 -q:v 2
ff codec-mpeg4-xvid.avi "${solid[@]}" -c:v mpeg4 -q:v 2 -vtag XVID
ff codec-mpeg4-divx.avi "${solid[@]}" -c:v mpeg4 -q:v 2 -vtag DIVX
ff codec-mpeg4-dx50.avi "${solid[@]}" -c:v mpeg4 -q:v 2 -vtag DX50
ff codec-msmpeg4v2.avi "${solid[@]}" -c:v msmpeg4v2 -q:v 2
ff codec-msmpeg4v3.avi "${solid[@]}" -c:v msmpeg4 -q:v 2
ff codec-wmv1.avi "${solid[@]}" -c:v wmv1 -q:v 2
ff codec-wmv2.avi "${solid[@]}" -c:v wmv2 -q:v 2
ff codec-h263.avi "${solid[@]}" -c:v h263 -q:v 2
ff codec-rawvideo.avi "${solid[@]}" -c:v rawvideo -pix_fmt bgr24
ff codec-msvideo1.avi "${solid[@]}" -c:v msvideo1
ff codec-cinepak.avi "${solid[@]}" -c:v cinepak
ff codec-huffyuv.avi "${solid[@]}" -c:v huffyuv
ff codec-ffv1.avi "${solid[@]}" -c:v ffv1
ff codec-mpeg1video.avi "${solid[@]}" -c:v mpeg1video -q:v 2
ff codec-mpeg2video.avi "${solid[@]}" -c:v mpeg2video -q:v 2
ff codec-png.avi "${solid[@]}" -c:v png
ff codec-zmbv.avi "${solid[@]}" -c:v zmbv
ff codec-utvideo.avi "${solid[@]}" -c:v utvideo
encoders=$(ffmpeg -hide_banner -encoders 2>/dev/null)
if [[ "$encoders" == *" libx264 "* ]]; then
  ff codec-h264.avi "${solid[@]}" -c:v libx264 -qp 10 -threads 1 -pix_fmt yuv420p
fi

# Codecs that reorder frames (B-frames): ten frames at 10 fps, each a grey lighter than the one
# before (luma 16 + 20 N), so that the order on screen shows in the colours.
ramp=(-f lavfi -i "color=c=black:s=64x48:r=10:d=1,format=yuv420p,geq=lum='16+20*N':cb=128:cr=128")
ff reorder-mpeg4.avi "${ramp[@]}" -c:v mpeg4 -q:v 2 -bf 2
ff reorder-mpeg2video.avi "${ramp[@]}" -c:v mpeg2video -q:v 2 -bf 2
if [[ "$encoders" == *" libx264 "* ]]; then
  ff reorder-h264.avi "${ramp[@]}" -c:v libx264 -qp 10 -threads 1 -bf 3 -b-pyramid normal
fi

# Not AVI: the same kind of content in MP4.
ff not-avi.mp4 "${solid[@]}" -c:v mpeg4 -q:v 2
# An audio stream first, then video.
ff audio-first.avi -f lavfi -i "sine=f=440:r=8000:d=0.2" "${solid[@]}" -map 0:a -map 1:v -c:a pcm_s16le -c:v mpeg4
# Two video streams: red first, blue second.
ff two-video.avi -f lavfi -i "color=c=red:s=32x24:r=10:d=0.3,format=bgr24" -f lavfi -i "color=c=blue:s=32x24:r=10:d=0.3,format=bgr24" \
  -map 0:v -map 1:v -c:v rawvideo -pix_fmt bgr24
# A single red frame.
ff one-frame.avi -f lavfi -i "color=c=red:s=32x24:r=10:d=0.1,format=bgr24" -frames:v 1 -c:v rawvideo -pix_fmt bgr24
# A video stream without a single frame.
ff no-frames.avi -f lavfi -i "color=c=red:s=32x24:r=10:d=0.3" -frames:v 0 -c:v rawvideo -pix_fmt bgr24
# One second of a moving pattern, for the real window.
ff one-second.avi -f lavfi -i "testsrc2=s=320x240:r=25:d=1" -c:v mpeg4 -q:v 3
# Ten seconds, for closing the window half-way.
ff ten-seconds.avi -f lavfi -i "testsrc2=s=160x120:r=25:d=10" -c:v mpeg4 -q:v 5

# Numbered frames for the seek tests: 20 s at 10 fps, frame N carrying N in binary in eight bars
# of 16 pixels (bar i white when bit i is set, from the left), a key frame every 25 frames (no
# extra ones at the changes); one clip per codec of the suite that can carry them: intra only,
# forward prediction only, B-frames.
numbered=(-f lavfi -i "color=c=black:s=128x32:r=10:d=20,format=yuv420p,geq=lum='if(bitand(N,pow(2,floor(X/16))),235,16)':cb=128:cr=128")
fixed_gop=(-g 25 -sc_threshold 1000000000)
ff numbered-mjpeg.avi "${numbered[@]}" -c:v mjpeg -q:v 2
ff numbered-huffyuv.avi "${numbered[@]}" -c:v huffyuv
ff numbered-msmpeg4v3.avi "${numbered[@]}" -c:v msmpeg4 -q:v 2 "${fixed_gop[@]}"
ff numbered-mpeg4.avi "${numbered[@]}" -c:v mpeg4 -q:v 2 -bf 2 "${fixed_gop[@]}"
ff numbered-mpeg2video.avi "${numbered[@]}" -c:v mpeg2video -q:v 2 -bf 2 "${fixed_gop[@]}"
ff numbered-mpeg1video.avi "${numbered[@]}" -c:v mpeg1video -strict unofficial -q:v 2 -bf 2 "${fixed_gop[@]}"
ff numbered-wmv2.avi "${numbered[@]}" -c:v wmv2 -q:v 2 "${fixed_gop[@]}"
ff numbered-msvideo1.avi "${numbered[@]}" -c:v msvideo1 "${fixed_gop[@]}"
ff numbered-cinepak.avi "${numbered[@]}" -c:v cinepak "${fixed_gop[@]}"
ff numbered-zmbv.avi "${numbered[@]}" -c:v zmbv "${fixed_gop[@]}"
ff numbered-ffv1.avi "${numbered[@]}" -c:v ffv1
ff numbered-utvideo.avi "${numbered[@]}" -c:v utvideo
if [[ "$encoders" == *" libx264 "* ]]; then
  ff numbered-h264.avi "${numbered[@]}" -c:v libx264 -qp 10 -threads 1 -bf 3 -g 25 -keyint_min 25 -sc_threshold 0
  # Larger than 720p, so that the player decodes it on threads: the bars on the left, black beyond.
  ff numbered-h264hd.avi -f lavfi \
    -i "color=c=black:s=1280x736:r=10:d=20,format=yuv420p,geq=lum='if(lt(X,128)*bitand(N,pow(2,floor(X/16))),235,16)':cb=128:cr=128" \
    -c:v libx264 -qp 10 -threads 1 -bf 3 -g 25 -keyint_min 25 -sc_threshold 0
fi
# For seeking in clips that make it hard: empty frame slots where frames 30-40 and 100-130 were
# left out (the AVI muxer keeps their places), and a single key frame.
ff numbered-gaps.avi "${numbered[@]}" -vf "select='not(between(n,30,40)+between(n,100,130))'" -fps_mode passthrough \
  -c:v mpeg4 -q:v 2 "${fixed_gop[@]}"
ff numbered-one-key.avi "${numbered[@]}" -c:v mpeg4 -q:v 2 -g 1000 -sc_threshold 1000000000
