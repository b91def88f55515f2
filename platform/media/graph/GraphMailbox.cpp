/*
 * Merges events from other threads into one set of requests and one end code, all under m_lock.
 * Post folds events in and wakes Wait; Take empties the requests, while an end code outlives it
 * until Start or, for a completion, a newer segment clears it.
 */
#include "platform/media/graph/GraphMailbox.h"

#include <utility>

void GraphMailbox::Start(int renderers)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_renderers = renderers;
    m_completions = 0;
    m_endCode = renderers == 0 ? EC_COMPLETE : 0;
    m_requests = Requests();
    m_toggles = 0;
    m_changed.notify_all();
}

void GraphMailbox::Post(long code, LONG_PTR param1, LONG_PTR param2)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (code == EC_SEGMENT_STARTED) {
        // A repeat of the same segment number must not zero completions already counted for it.
        if (param1 <= m_segment) return;
        m_segment = static_cast<long>(param1);
        m_completions = 0;
        // The end counted was of a segment that is over: what plays now has yet to end.
        if (m_endCode == EC_COMPLETE && m_renderers > 0) m_endCode = 0;
        return;
    }
    // Requests after an end are dropped; segment starts, handled above, can still void a
    // completion.
    if (m_endCode != 0) return;
    switch (code) {
    case EC_PAUSE_TOGGLE_REQUESTED:
        // Two asks cancel out: three in a row give true, false, true.
        m_requests.toggle = ++m_toggles % 2 == 1;
        break;
    case EC_SEEK_REQUESTED:
        m_requests.seek.Add(param1, static_cast<DWORD>(param2));
        break;
    case EC_STEP_REQUESTED:
        m_requests.steps += static_cast<int>(param1);
        break;
    case EC_COMPLETE:
        if (param1 < m_segment) return;  // from a segment that a move has ended
        if (++m_completions >= m_renderers) m_endCode = EC_COMPLETE;
        break;
    case EC_USERABORT:
    case EC_ERRORABORT:
        m_endCode = code;
        break;
    default:
        return;
    }
    m_changed.notify_all();
}

bool GraphMailbox::Wait(const std::chrono::steady_clock::time_point* deadline)
{
    std::unique_lock<std::mutex> hold(m_lock);
    if (!deadline) {
        m_changed.wait(hold, [&] { return WokenLocked(); });
        return true;
    }
    return m_changed.wait_until(hold, *deadline, [&] { return WokenLocked(); });
}

long GraphMailbox::EndCode() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_endCode;
}

GraphMailbox::Requests GraphMailbox::Take()
{
    std::lock_guard<std::mutex> hold(m_lock);
    // The parity restarts with the emptied requests; left at 1, the next ask would count as 2 and
    // be lost.
    m_toggles = 0;
    return std::exchange(m_requests, Requests());
}
