#pragma once
// Told when a file is opened, by any thread or process: inotify's open event on the file itself,
// which a FIFO and a device node give as well as a regular file. The event is queued before open()
// returns, so a call made on this thread is seen at once.

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <string>

class OpenWatch {
public:
    explicit OpenWatch(const std::string& path) : m_fd(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK))
    {
        m_watching = m_fd >= 0 && ::inotify_add_watch(m_fd, path.c_str(), IN_OPEN) >= 0;
    }
    ~OpenWatch()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    // Whether the watch could be set up; a test that relies on it asserts this first.
    bool Watching() const { return m_watching; }

    // True once the file has been opened since the watch began; false after `milliseconds` without.
    bool WaitForOpen(int milliseconds = 10000)
    {
        pollfd ready{m_fd, POLLIN, 0};
        return m_watching && ::poll(&ready, 1, milliseconds) == 1;
    }

    // Whether the file has been opened since the watch began, without waiting.
    bool Opened() { return WaitForOpen(0); }

private:
    int m_fd;
    bool m_watching = false;
};
