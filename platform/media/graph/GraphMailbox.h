#pragma once
// What a graph's filters and windows report to the thread that owns the graph: the end of playback
// and the users' requests (pause or resume, moves, steps). Streaming and window threads post; the
// owner waits, takes the requests and acts on them itself, so that every change of the graph's
// state happens on its thread.
//
// Completions belong to segments (see MediaGraph.h): one from a segment earlier than the latest
// started is dropped, and a new segment voids a completion already counted, so that an end
// decided just before a move cannot end the playback that the move began.

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/media/graph/MediaGraph.h"
#include "platform/media/graph/SeekRequest.h"

class GraphMailbox {
public:
    struct Requests {
        bool toggle = false;  // pause or resume (an odd number of asks)
        SeekRequest seek;
        int steps = 0;  // frames, forward or back, summed
        bool Any() const { return toggle || seek.Pending() || steps != 0; }
    };

    // A run begins with `renderers` renderers (0: it has ended already). Whatever the last run left
    // goes: its requests, its end, its completions.
    void Start(int renderers);
    // From any thread.
    void Post(long code, LONG_PTR param1, LONG_PTR param2);
    // Waits until playback ended or a request came, up to `deadline` (none when null); false when
    // the deadline passed first.
    bool Wait(const std::chrono::steady_clock::time_point* deadline);
    // The end of playback (EC_COMPLETE, EC_USERABORT, EC_ERRORABORT), 0 while it goes on.
    long EndCode() const;
    // The requests asked for since the last Take, which it clears.
    Requests Take();

private:
    bool WokenLocked() const { return m_endCode != 0 || m_requests.Any(); }

    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    int m_renderers = 0;
    int m_completions = 0;  // of the segment m_segment
    long m_segment = -1;    // the latest segment started
    long m_endCode = 0;
    Requests m_requests;
    int m_toggles = 0;
};
