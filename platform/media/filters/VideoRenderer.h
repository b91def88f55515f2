#pragma once
// The video renderer (CLSID_VideoRenderer, "Video Renderer"): shows the frames it receives in a
// window of its own (SdlVideoWindow), each at its stream time against the graph's clock, and
// reports EC_COMPLETE once the last frame has been shown for its duration. Connecting it opens the
// window (hidden until playback is cued); without a display the connection fails. Disconnecting
// it, as the graph does when it is released, closes the window. The stream's clock starts at Run,
// or with the first frame when that arrives later, and waits for late frames through the stream's
// first half second (decoder start-up), so that no frame is dropped at the start; after that a
// frame whose successor is already due is dropped to catch up.

#include "platform/media/graph/MediaGraph.h"

HRESULT CreateVideoRenderer(REFIID iid, void** object);
