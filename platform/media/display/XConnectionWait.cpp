#include "platform/media/display/XConnectionWait.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace {
// SDL keeps the screen saver off while a video window is open by telling the server now and then,
// when it reads events: it is made to read at least this often.
constexpr std::chrono::milliseconds kReadAtLeastEvery{1000};
}  // namespace

XConnectionWait::XConnectionWait() : m_counter(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

XConnectionWait::~XConnectionWait()
{
    if (m_counter >= 0) close(m_counter);
}

void XConnectionWait::Wake()
{
    if (m_counter < 0) return;
    const uint64_t one = 1;
    // Full only after 2^64 - 1 wakes nobody took: the wait ends either way.
    while (write(m_counter, &one, sizeof one) < 0 && errno == EINTR) {}
}

bool XConnectionWait::Wait(_XDisplay* display, int timeoutMs)
{
    using std::chrono::steady_clock;
    const steady_clock::time_point readDue = m_lastRead + kReadAtLeastEvery;
    steady_clock::time_point now = steady_clock::now();
    bool readNow = now >= readDue || XEventsQueued(display, QueuedAlready) > 0;
    if (!readNow) {
        const int untilRead = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(readDue - now).count()) + 1;
        pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {m_counter, POLLIN, 0}};
        if (poll(fds, 2, timeoutMs < 0 ? untilRead : std::min(timeoutMs, untilRead)) > 0) {
            // A closed or broken connection reads as an error, which SDL and Xlib report in turn.
            readNow = fds[0].revents != 0;
            uint64_t wakes = 0;
            if (fds[1].revents & POLLIN) (void)!read(m_counter, &wakes, sizeof wakes);
        }
        now = steady_clock::now();
        readNow = readNow || now >= readDue;
    }
    if (readNow) m_lastRead = now;
    return readNow;
}
