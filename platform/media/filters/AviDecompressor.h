#pragma once
// The AVI decompressor (CLSID_AVIDec): its input takes any video stream whose codec libavcodec
// decodes; its output offers decoded frames, in the stream's own layout when that travels
// uncompressed (full-range JPEG 4:2:0 included, flagged by its frames) and otherwise converted
// (IYUV for YUV sources, RGB32 for RGB and palette ones). MJPEG offers RGB32 first: libjpeg-turbo
// decodes the frames it can straight into it, libavcodec the rest.
// It decodes on the thread that pushes into it, with libavcodec's own threads beside it for
// streams too large for one.

#include "platform/media/graph/MediaGraph.h"

HRESULT CreateAviDecompressor(REFIID iid, void** object);
