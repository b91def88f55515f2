#include "platform/media/display/FrameScheduler.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace {

int MillisecondsUntil(REFERENCE_TIME due, REFERENCE_TIME now)
{
    if (due <= now) return 0;
    return static_cast<int>(std::min<REFERENCE_TIME>((due - now + 9999) / 10000, FrameScheduler::kIdleWaitMs));
}

}  // namespace

void FrameScheduler::Run(REFERENCE_TIME start)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_running && m_paused) {
        // Whatever was due after the pause is due that much later: nothing turns late by pausing.
        m_origin += start - m_runStart;
        m_runStart = start;
        m_paused = false;
        m_showWhilePaused = false;
        return;
    }
    if (m_running) return;
    m_origin = m_runStart = start;
    m_running = true;
    m_paused = false;
    m_endOfStream = false;
    m_completed = false;
    m_flushing = false;
    m_rebase = false;
    m_showWhilePaused = false;
    m_afterSeek = false;
    m_seekAsked = false;
    m_shownSinceFlush = 0;
    m_startUpEnd = kStartUp;
    m_lastStart = 0;
    m_lastStop = 0;
    m_position = 0;
    m_drawn = 0;
    m_dropped = 0;
    m_firstFrameDelayMs = -1;
}

void FrameScheduler::Pause()
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_running) m_paused = true;
}

void FrameScheduler::Stop()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_running = false;
    m_paused = false;
    m_seekAsked = false;
    m_queue.clear();
    m_changed.notify_all();
}

bool FrameScheduler::Close()
{
    std::lock_guard<std::mutex> hold(m_lock);
    const bool underWay = m_running && !m_completed && !m_closed;
    m_closed = true;
    m_queue.clear();
    m_changed.notify_all();
    return underWay;
}

HRESULT FrameScheduler::Push(FramePtr frame, REFERENCE_TIME start, REFERENCE_TIME stop, bool* first)
{
    std::unique_lock<std::mutex> hold(m_lock);
    m_changed.wait(hold, [&] { return !m_running || m_closed || m_flushing || m_queue.size() < kQueueLength; });
    if (!m_running || m_closed || m_flushing) return S_FALSE;
    m_queue.push_back({std::move(frame), start, stop, false});
    if (first) *first = m_queue.size() == 1;
    m_changed.notify_all();
    return S_OK;
}

bool FrameScheduler::Full() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_queue.size() >= kQueueLength;
}

void FrameScheduler::EndOfStream()
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_flushing) return;
    m_endOfStream = true;
    m_seekAsked = false;
    m_changed.notify_all();
}

void FrameScheduler::BeginFlush()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_flushing = true;
    ++m_flushes;
    m_queue.clear();
    m_changed.notify_all();
}

void FrameScheduler::EndFlush()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_flushing = false;
    m_queue.clear();
    m_endOfStream = false;
    m_completed = false;
    m_rebase = true;
    m_showWhilePaused = m_paused;
    m_afterSeek = true;
    m_shownSinceFlush = 0;
    m_changed.notify_all();
}

void FrameScheduler::SeekAsked()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_seekAsked = true;
}

void FrameScheduler::SeekEnded()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_seekAsked = false;
}

bool FrameScheduler::SeekOutstanding() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_seekAsked;
}

REFERENCE_TIME FrameScheduler::Position() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_position;
}

bool FrameScheduler::WaitForFirstFrame(int timeoutMs)
{
    std::unique_lock<std::mutex> hold(m_lock);
    return m_changed.wait_for(hold, std::chrono::milliseconds(timeoutMs), [&] {
        return !m_running || m_closed || m_endOfStream || m_drawn > 0 || !m_queue.empty() || m_flushing;
    });
}

FramePtr FrameScheduler::FirstFrameAhead()
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_running || m_closed || m_drawn != 0 || m_queue.empty() || m_queue.front().prepared) return nullptr;
    FramePtr ahead(av_frame_clone(m_queue.front().frame.get()));
    if (ahead) m_queue.front().prepared = true;
    return ahead;
}

FrameScheduler::Step FrameScheduler::Next(REFERENCE_TIME now)
{
    std::lock_guard<std::mutex> hold(m_lock);
    Step step;
    if (!m_running || m_closed) return step;
    if (m_paused) {
        // Paused, only a seek's first picture goes on screen; the clock starts at the resume.
        if (!m_showWhilePaused || m_queue.empty()) return step;
        m_showWhilePaused = false;
        return TakeFront();
    }
    if (m_rebase) {
        // After a seek the clock starts with the first picture, or, when it was shown while
        // paused, as if that one had been shown just now.
        if (m_shownSinceFlush > 0) {
            m_origin = now - m_lastStart;
            m_rebase = false;
        } else if (!m_queue.empty()) {
            m_origin = now - m_queue.front().start;
            m_rebase = false;
        } else if (m_endOfStream && !m_completed) {
            // A seek past the last key frame: the stream ends at once, as at its end.
            m_completed = true;
            step.kind = Step::Complete;
            return step;
        }
    }
    // The stream's clock starts with its first frame: when decoding starts up later than Run, the
    // origin moves rather than the first frames being dropped as late (the platform prerolls its
    // renderers before it starts the clock, to the same effect). Through the start-up that follows
    // the clock also waits for a late frame: decoders start slower than they go on (their threads
    // fill up, their memory is touched for the first time, the window system takes in its first
    // picture), and skipping frames there would lose them on a machine that keeps up afterwards.
    const bool startingUp = !m_queue.empty() && (m_drawn == 0 || m_shownSinceFlush == 0 || m_queue.front().start < m_startUpEnd);
    if (startingUp && now > m_origin + m_queue.front().start) m_origin = now - m_queue.front().start;
    // A frame whose successor is already due is late: skip it to catch up with the clock.
    while (m_queue.size() >= 2 && now + kEarlyTolerance >= m_origin + m_queue[1].start) {
        m_queue.pop_front();
        ++m_dropped;
        m_changed.notify_all();
    }
    if (!m_queue.empty()) {
        const REFERENCE_TIME due = m_origin + m_queue.front().start;
        if (now + kEarlyTolerance < due) {
            step.waitMs = MillisecondsUntil(due, now);
            return step;
        }
        return TakeFront();
    }
    if (m_endOfStream && !m_completed) {
        const REFERENCE_TIME end = m_origin + m_lastStop;
        if (now < end) {
            step.waitMs = MillisecondsUntil(end, now);
            return step;
        }
        m_completed = true;
        step.kind = Step::Complete;
    }
    return step;
}

// With the lock held and a frame queued.
FrameScheduler::Step FrameScheduler::TakeFront()
{
    Step step;
    step.kind = Step::Show;
    step.frame = std::move(m_queue.front().frame);
    step.prepared = m_queue.front().prepared;
    step.afterSeek = std::exchange(m_afterSeek, false);
    m_lastStart = m_queue.front().start;
    m_lastStop = m_queue.front().stop;
    m_takenBefore = m_flushes;
    m_queue.pop_front();
    m_changed.notify_all();
    return step;
}

void FrameScheduler::Shown(REFERENCE_TIME now)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_takenBefore != m_flushes) {
        // Taken before a seek flushed the queue and put up only now: it belongs to the place
        // left, and must not start the clock of the new one.
        ++m_drawn;
        return;
    }
    m_position = m_lastStart;
    if (++m_shownSinceFlush == 1) {
        // The first picture of a start or of a seek: its successors must not pay for putting it
        // up, and the clock waits for late frames through the start-up that follows.
        if (m_drawn > 0 && !m_rebase) m_origin = std::max(m_origin, now - m_lastStart);
        m_startUpEnd = m_lastStart + kStartUp;
        m_seekAsked = false;
    }
    if (++m_drawn != 1) return;
    m_firstFrameDelayMs = static_cast<int>((now - m_runStart) / 10000);
    m_origin = std::max(m_origin, now - m_lastStart);
}

bool FrameScheduler::Paused() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_paused;
}

int FrameScheduler::FramesDrawn() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_drawn;
}

int FrameScheduler::FramesDropped() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_dropped;
}

int FrameScheduler::FirstFrameDelayMs() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_firstFrameDelayMs;
}
