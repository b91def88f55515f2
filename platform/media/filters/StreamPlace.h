#pragma once
// Where a splitter's stream moves to when it seeks, and what its streaming thread delivers after
// the move: nothing before a key frame of the stream that was moved, and, for a move forward,
// nothing at or before the picture that was on screen.

#include <cstdint>
#include <functional>

extern "C" {
#include <libavformat/avformat.h>
}

#include "platform/media/graph/MediaGraph.h"

struct Landing {
    int stream = -1;                    // the stream moved; -1: everything from the first packet on
    std::int64_t after = AV_NOPTS_VALUE;  // in the stream's time base: only a key frame later than this
    bool atEnd = false;                 // nothing is left to deliver: the streams end at once
};

// Applies a Landing to the packets the streaming thread reads, in order.
class LandingGate {
public:
    explicit LandingGate(const Landing& landing) : m_landing(landing), m_open(landing.stream < 0) {}
    bool AtEnd() const { return m_landing.atEnd; }
    bool Passes(const AVPacket& packet);

private:
    const Landing m_landing;
    bool m_open;
};

// The stream's length as a stream time; false when the file does not tell.
bool StreamDuration(const AVFormatContext& format, const AVStream& stream, REFERENCE_TIME* duration);

// Moves `format` to the key frame of `stream` at or before `target` (stream times: the stream's
// first timestamp is 0), or, when `target` is after `current` and the move is not `exact`, to the
// first key frame after `current`, reading on from the last one before it when there is none. Where
// the index stops short of the target (a file without one, or cut short) the file is scanned up to
// the target first, asking `abandoned` (when given) every few packets: once it says so the scan
// stops and the move takes the best key frame found so far. Where even the move fails, the stream
// starts again from its beginning, which lies before any target. `landed` receives the key frame's
// time when known (the target for an exact move), the target otherwise. Returns what the streaming
// thread must deliver from there.
Landing MoveTo(AVFormatContext& format, int stream, REFERENCE_TIME target, REFERENCE_TIME current, bool exact,
               const std::function<bool()>& abandoned, REFERENCE_TIME* landed);
