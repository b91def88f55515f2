#pragma once
// A call on a thread of its own, which a test first sees blocked and then released by what it does
// next.

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

// Seeing it blocked first tells a release apart from a call that only began after the release and
// never waited.
template <class R>
class BlockedCall {
public:
    // Starts `call`; Asleep() then waits until its thread sleeps in the kernel. The scheduler
    // sleeps nowhere else, so that is the wait being tested.
    template <class Call>
    explicit BlockedCall(Call call)
    {
        std::promise<pid_t> tid;
        std::future<pid_t> known = tid.get_future();
        std::promise<R> result;
        m_result = result.get_future();
        m_thread = std::thread([call, tid = std::move(tid), result = std::move(result)]() mutable {
            tid.set_value(static_cast<pid_t>(::syscall(SYS_gettid)));
            result.set_value(call());
        });
        m_tid = known.get();
    }
    ~BlockedCall()
    {
        if (m_thread.joinable()) m_thread.join();
    }
    BlockedCall(const BlockedCall&) = delete;
    BlockedCall& operator=(const BlockedCall&) = delete;

    bool Asleep() const
    {
        const std::string stat = "/proc/self/task/" + std::to_string(m_tid) + "/stat";
        for (int attempt = 0; attempt < 10000; ++attempt) {
            std::ifstream file(stat);
            const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
            const size_t name = text.rfind(')');  // the state follows the thread's name
            if (name != std::string::npos && name + 2 < text.size() && text[name + 2] == 'S') return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // What the call returned, once released; nothing when it was not released within 10 s (a
    // missing wake-up). The thread is then left to end on its own, with what it holds.
    std::optional<R> Result()
    {
        if (m_result.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            m_thread.detach();
            return std::nullopt;
        }
        m_thread.join();
        return m_result.get();
    }

private:
    std::future<R> m_result;
    std::thread m_thread;
    pid_t m_tid = 0;
};

