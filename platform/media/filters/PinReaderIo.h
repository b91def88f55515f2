#pragma once
// An AVIOContext that reads through a source pin's IAsyncReader, so that libavformat sees the
// stream the graph delivers rather than reopening a path.

#include <memory>

extern "C" {
#include <libavformat/avio.h>
}

#include "platform/media/graph/MediaGraph.h"

struct PinReaderIoDeleter {
    void operator()(AVIOContext* io) const;
};
using PinReaderIo = std::unique_ptr<AVIOContext, PinReaderIoDeleter>;

// Null when out of memory. The context holds a reference on `reader` until it is freed.
PinReaderIo MakePinReaderIo(IAsyncReader* reader);
