#include "platform/media/display/FrameScheduler.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace {

int MillisecondsUntil(REFERENCE_TIME due, REFERENCE_TIME now)
{
    return static_cast<int>(std::min<long long>(MillisecondsUpTo(due - now), FrameScheduler::kIdleWaitMs));
}

size_t BytesOf(const AVFrame& frame)
{
    size_t bytes = 0;
    for (const AVBufferRef* buffer : frame.buf) bytes += buffer ? buffer->size : 0;
    return bytes;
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
        m_stepWaiting = 0;
        // Stepped back: the kept pictures after the one on screen play before those queued.
        if (m_keptAt >= 0) {
            for (size_t i = m_kept.size(); i > static_cast<size_t>(m_keptAt) + 1; --i) m_queue.push_front(std::move(m_kept[i - 1]));
        }
        ForgetKept();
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
    m_stepWaiting = 0;
    m_stepAsked = false;
    ForgetKept();
}

void FrameScheduler::Pause()
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_running) return;
    m_paused = true;
    // Paused between a seek and its first picture: that picture still goes up, or the old one
    // and its position would stay until the resume.
    if (m_afterSeek && m_shownSinceFlush == 0) m_showWhilePaused = true;
}

void FrameScheduler::Stop()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_running = false;
    m_paused = false;
    m_seekAsked = false;
    m_stepAsked = false;
    m_queue.clear();
    ForgetKept();
    m_changed.notify_all();
}

bool FrameScheduler::Close()
{
    std::lock_guard<std::mutex> hold(m_lock);
    const bool underWay = m_running && !m_completed && !m_closed;
    m_closed = true;
    m_queue.clear();
    ForgetKept();
    m_changed.notify_all();
    return underWay;
}

void FrameScheduler::NewSegment(long segment)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_segment = segment;
    m_changed.notify_all();
}

HRESULT FrameScheduler::Push(FramePtr frame, REFERENCE_TIME start, REFERENCE_TIME stop, long segment, bool* first, bool preroll)
{
    std::unique_lock<std::mutex> hold(m_lock);
    if (first) *first = false;
    if (preroll) {
        if (!m_running || m_closed || m_flushing) return S_FALSE;
        if (segment == m_segment && m_paused) Keep({std::move(frame), start, stop, false}, false);
        return S_OK;
    }
    m_changed.wait(hold, [&] { return !m_running || m_closed || m_flushing || m_queue.size() < kQueueLength; });
    if (!m_running || m_closed || m_flushing) return S_FALSE;
    if (segment != m_segment) return S_OK;  // of a segment that is over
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

void FrameScheduler::EndOfStream(long segment)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_flushing || segment != m_segment) return;
    m_endOfStream = true;
    m_seekAsked = false;
    if (m_queue.empty()) {  // nothing is left to step to
        m_stepWaiting = 0;
        m_stepAsked = false;
    }
    m_changed.notify_all();
}

void FrameScheduler::BeginFlush()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_flushing = true;
    ++m_flushes;
    m_queue.clear();
    ForgetKept();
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
    m_stepWaiting = 0;
    ForgetKept();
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
        // Paused, only a seek's first picture and steps go on screen; the clock starts at the
        // resume.
        if (m_showKept) return ShowKept();
        if (!(m_showWhilePaused || m_stepWaiting > 0) || m_queue.empty()) return step;
        const bool stepped = m_stepWaiting > 0;
        if (m_showWhilePaused) {
            m_showWhilePaused = false;
        } else {
            --m_stepWaiting;
        }
        step = TakeFront(true);
        step.afterSeek = step.afterSeek || stepped;
        return step;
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
            step.segment = m_segment;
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
        return TakeFront(false);
    }
    if (m_endOfStream && !m_completed) {
        const REFERENCE_TIME end = m_origin + m_lastStop;
        if (now < end) {
            step.waitMs = MillisecondsUntil(end, now);
            return step;
        }
        m_completed = true;
        step.kind = Step::Complete;
        step.segment = m_segment;
    }
    return step;
}

// With the lock held and a frame queued.
FrameScheduler::Step FrameScheduler::TakeFront(bool keep)
{
    Step step;
    step.kind = Step::Show;
    // Playing, only the picture on screen is kept: what stepping back from a pause starts from.
    if (!keep) ForgetKept();
    Keep({FramePtr(av_frame_clone(m_queue.front().frame.get())), m_queue.front().start, m_queue.front().stop, false}, true);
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

// With the lock held; paused, m_kept[m_keptAt] exists.
FrameScheduler::Step FrameScheduler::ShowKept()
{
    m_showKept = false;
    Step step;
    const Queued& picture = m_kept[static_cast<size_t>(m_keptAt)];
    step.frame.reset(av_frame_clone(picture.frame.get()));
    if (!step.frame) return step;  // out of memory: the picture stays
    step.kind = Step::Show;
    step.afterSeek = true;
    m_lastStart = picture.start;
    m_lastStop = picture.stop;
    m_takenBefore = m_flushes;
    return step;
}

// With the lock held. A picture without a reference of its own (out of memory) is not kept; the
// oldest go while the kept pictures are over their memory, never the one on screen.
void FrameScheduler::Keep(const Queued& picture, bool onScreen)
{
    if (!picture.frame) {
        if (onScreen) ForgetKept();
        return;
    }
    if (onScreen && m_keptAt >= 0 && m_keptAt + 1 < static_cast<int>(m_kept.size())) {
        // Shown from the queue while kept pictures followed the one on screen: cannot happen
        // (stepping forward takes the kept ones first); start afresh rather than mix orders.
        ForgetKept();
    }
    m_kept.push_back({FramePtr(av_frame_clone(picture.frame.get())), picture.start, picture.stop, false});
    if (!m_kept.back().frame) {
        m_kept.pop_back();
        return;
    }
    m_keptBytes += BytesOf(*m_kept.back().frame);
    if (onScreen) m_keptAt = static_cast<int>(m_kept.size()) - 1;
    while (m_keptBytes > kKeptBytes && m_kept.size() > 1 && m_keptAt != 0) {
        m_keptBytes -= BytesOf(*m_kept.front().frame);
        m_kept.pop_front();
        if (m_keptAt > 0) --m_keptAt;
    }
}

void FrameScheduler::ForgetKept()
{
    m_kept.clear();
    m_keptAt = -1;
    m_keptBytes = 0;
    m_showKept = false;
}

bool FrameScheduler::StepForward()
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_running || m_closed || !m_paused) return false;
    m_rebase = true;  // the clock starts again from the picture stepped to
    if (m_keptAt >= 0 && m_keptAt + 1 < static_cast<int>(m_kept.size())) {
        ++m_keptAt;
        m_showKept = true;
    } else if (m_stepWaiting < static_cast<int>(m_queue.size()) || !m_endOfStream) {
        ++m_stepWaiting;
    } else {
        return false;
    }
    m_changed.notify_all();
    return true;
}

bool FrameScheduler::StepBack()
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_running || m_closed || !m_paused || m_keptAt <= 0) return false;
    m_rebase = true;
    m_stepWaiting = 0;
    // Stepped back, the queue no longer follows the picture on screen: the kept pictures after it
    // play first at the resume (see Run).
    --m_keptAt;
    m_showKept = true;
    m_changed.notify_all();
    return true;
}

void FrameScheduler::StepAsked()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_stepAsked = true;
}

void FrameScheduler::StepEnded()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_stepAsked = false;
}

bool FrameScheduler::StepOutstanding() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_stepAsked;
}

bool FrameScheduler::Closed() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_closed;
}

size_t FrameScheduler::KeptFrames() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_kept.size();
}

size_t FrameScheduler::KeptBytes() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_keptBytes;
}

void FrameScheduler::Shown(REFERENCE_TIME now)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_stepAsked = false;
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
    m_firstFrameDelayMs = static_cast<int>(MillisecondsOf(now - m_runStart));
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
