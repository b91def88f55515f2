#pragma once
// When each queued frame of a video stream goes on screen: shown when the clock reaches its time,
// held while it is early, skipped when its successor is already due (except in the stream's first
// half second, where the clock waits for a late frame instead), nothing shown while paused,
// completion once the last frame has been on screen for its duration. A seek flushes it: the
// clock starts again with the first picture after the flush, and a paused stream shows that one
// picture and holds it. While paused it steps: the pictures of the segment around the one on
// screen are kept (bounded), so that stepping back among them costs a put each. Everything belongs
// to a segment (see MediaGraph.h): frames and ends of another segment than the latest are dropped,
// and a completion says which segment completed. Knows no window system: the output asks it what to do at a given time and
// tells it when a frame went on screen.
//
// Shared by the thread that pushes frames (which waits while the queue is full) and the thread of
// the output; every member takes the one lock.

#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/media/decoding/FramePool.h"
#include "platform/media/graph/MediaGraph.h"

class FrameScheduler {
public:
    // Frames decoded ahead of the clock: enough to ride out an uneven decode, few enough to keep
    // memory small at high resolutions.
    static constexpr size_t kQueueLength = 4;
    // Longest wait the output is told to make while nothing is due; anything new wakes it earlier.
    static constexpr int kIdleWaitMs = 100;
    // A frame this close to its time is shown now rather than after one more wait.
    static constexpr REFERENCE_TIME kEarlyTolerance = 2 * kUnitsPerMillisecond;
    // The stream's start-up, during which the clock waits for a late frame instead of skipping.
    static constexpr REFERENCE_TIME kStartUp = kUnitsPerSecond / 2;
    // Memory for the pictures kept for stepping: 1080p in 4:2:0 is about 3 MB a picture, so about
    // 40 of them, 4K about 10. More would make the first step back slower: every picture kept is
    // one the decoder cannot reuse, and fresh memory costs a page fault per page.
    static constexpr size_t kKeptBytes = 128u << 20;

    struct Step {
        enum Kind { Wait, Show, Complete } kind = Wait;
        int waitMs = kIdleWaitMs;  // Wait: how long until something may be due
        FramePtr frame;            // Show: the frame to put on screen now
        bool prepared = false;     // Show: the frame the output took ahead (FirstFrameAhead)
        bool afterSeek = false;    // Show: the first picture after a flush, or a step's
        long segment = 0;          // Complete: the segment that completed
    };

    // Stream time 0 is `start` on the reference clock. From Stopped this begins afresh (counters
    // too); from Paused the origin moves by as much as `start` moved since the last Run, which is
    // the time the clock stood still.
    void Run(REFERENCE_TIME start);
    // The clock stands still: nothing is shown, skipped or completed until the next Run. Frames
    // keep queueing up to the queue's length.
    void Pause();
    // Drops queued frames and releases a blocked Push.
    void Stop();
    // The output is gone (closed by the user, destroyed, failed): queued frames go, Push refuses
    // from now on. True when playback was under way, that is, when the end must be reported.
    bool Close();

    // Segment `segment` begins: what comes of other segments is dropped from now on.
    void NewSegment(long segment);
    // Queues `frame` of `segment`, waiting while the queue is full. S_FALSE when stopped or
    // closed; a frame of another segment is dropped (S_OK). `first`, when given, tells whether the
    // frame went to the head of the queue: only then can it be due before whatever the output was
    // told to wait for. A preroll frame is never shown: kept for stepping back while paused,
    // dropped otherwise, never waiting.
    HRESULT Push(FramePtr frame, REFERENCE_TIME start, REFERENCE_TIME stop, long segment = 0, bool* first = nullptr,
                 bool preroll = false);
    bool Full() const;
    void EndOfStream(long segment = 0);

    // A seek begins: queued frames go, a blocked Push returns, and every Push refuses (S_FALSE)
    // until EndFlush. An end of stream meanwhile belongs to what was flushed and is ignored.
    void BeginFlush();
    // The frames pushed from now on start afresh: the clock restarts at the first of them, which a
    // paused stream shows at once (and then holds). The picture on screen stays until then.
    void EndFlush();
    // The user asked to move: until the picture of a move is shown (or the stream ends, or
    // SeekEnded says the move came to nothing) SeekOutstanding is true, so that a held key adds no
    // more work than the clip can do.
    void SeekAsked();
    void SeekEnded();
    bool SeekOutstanding() const;
    // The stream time of the picture on screen (of the last one Shown).
    REFERENCE_TIME Position() const;

    // Paused, the picture after the one on screen goes up next: a kept one, the next queued, or
    // the next to arrive. False at the end of the stream.
    bool StepForward();
    // Paused, the picture before the one on screen goes up next when it is kept; false otherwise
    // (the caller then moves exactly to it).
    bool StepBack();
    // Like SeekAsked for steps: a held key steps again once the last step's picture is up.
    void StepAsked();
    void StepEnded();
    bool StepOutstanding() const;
    bool Closed() const;
    // The pictures kept for stepping, and their bytes.
    size_t KeptFrames() const;
    size_t KeptBytes() const;

    // Waits up to `timeoutMs` for the first frame (or the end of the stream, or the end of
    // playback); true when waiting is over, false on timeout.
    bool WaitForFirstFrame(int timeoutMs);

    // Before any frame of this run is on screen: a new reference to the first queued frame, once,
    // so that the output can ready it while the clock has yet to start (the graph cues); its Show
    // then says it is prepared. Null otherwise.
    FramePtr FirstFrameAhead();
    // What the output does at `now`; a Complete comes once per run.
    Step Next(REFERENCE_TIME now);
    // The frame of the last Show went on screen at `now`. The stream's clock starts with the first
    // one: putting up a window takes longer than a frame lasts, and its successors must not pay.
    void Shown(REFERENCE_TIME now);

    bool Paused() const;
    int FramesDrawn() const;
    int FramesDropped() const;
    // Milliseconds from Run to the first frame on screen; -1 while none was shown.
    int FirstFrameDelayMs() const;

private:
    struct Queued {
        FramePtr frame;
        REFERENCE_TIME start;
        REFERENCE_TIME stop;
        bool prepared = false;
    };

    // With the lock held. `keep`: paused, the picture joins those kept for stepping.
    Step TakeFront(bool keep);
    Step ShowKept();
    void Keep(const Queued& picture, bool onScreen);
    void ForgetKept();

    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<Queued> m_queue;
    bool m_running = false;  // between Run and Stop, paused or not
    bool m_paused = false;
    bool m_closed = false;
    bool m_endOfStream = false;
    bool m_completed = false;
    bool m_flushing = false;
    bool m_rebase = false;         // the clock starts anew with the next picture (after a flush)
    bool m_showWhilePaused = false;  // a flush came while paused: its first picture is shown
    bool m_afterSeek = false;      // the next Show is the first after a flush
    bool m_seekAsked = false;
    int m_shownSinceFlush = 0;
    int m_flushes = 0;      // BeginFlush calls
    int m_takenBefore = 0;  // m_flushes when the frame of the last Show was taken
    REFERENCE_TIME m_startUpEnd = kStartUp;  // stream time up to which the clock waits for late frames
    REFERENCE_TIME m_runStart = 0;  // the start given by the last Run
    REFERENCE_TIME m_origin = 0;    // reference time of stream time 0
    REFERENCE_TIME m_lastStart = 0;  // stream times of the frame of the last Show
    REFERENCE_TIME m_lastStop = 0;
    REFERENCE_TIME m_position = 0;   // the start of the frame on screen, once Shown
    int m_drawn = 0;
    int m_dropped = 0;
    int m_firstFrameDelayMs = -1;
    long m_segment = 0;

    // Stepping. m_kept: pictures of the segment in stream order, each a reference of its own,
    // ending with the picture on screen or the last one after it that was shown; m_keptAt the
    // picture on screen among them (-1: none of them).
    std::deque<Queued> m_kept;
    int m_keptAt = -1;
    size_t m_keptBytes = 0;
    bool m_showKept = false;     // Next shows m_kept[m_keptAt]
    int m_stepWaiting = 0;  // paused, this many queued pictures go up, one after the other
    bool m_stepAsked = false;
};
