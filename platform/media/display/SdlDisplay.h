#pragma once
// The one thread that talks to SDL's video for the whole process: it initialises it, creates and
// destroys every window on it, pumps SDL's process-wide event queue and hands each event to the
// window it belongs to, and lets each window show what is due between events. It runs while at
// least one window holds it.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/media/display/XConnectionWait.h"

union SDL_Event;
union _XEvent;
struct _XDisplay;

class SdlDisplay {
public:
    // A window served by the display; every call comes on the display's thread.
    class Client {
    public:
        // Shows what is due; returns the milliseconds after which it wants to be asked again.
        virtual int Service() = 0;
        virtual void Handle(const SDL_Event& event) = 0;
        // Its window was destroyed by someone else (another X client, the window system).
        virtual void Lost() = 0;

    protected:
        ~Client() = default;
    };

    // The running display, started when needed; null when SDL finds no display to show windows on.
    static std::shared_ptr<SdlDisplay> Acquire();
    ~SdlDisplay();
    SdlDisplay(const SdlDisplay&) = delete;
    SdlDisplay& operator=(const SdlDisplay&) = delete;

    // Runs `task` on the display's thread; returns once it has run.
    void Call(const std::function<void()>& task);
    // On the display's thread: events of window `windowId` go to `client` from now on, until Detach.
    void Attach(std::uint32_t windowId, Client* client);
    void Detach(std::uint32_t windowId);
    // Ends the display thread's current wait, from any thread.
    void Wake();

private:
    SdlDisplay() = default;
    void Loop() noexcept;
    bool Start();
    // Waits up to `waitMs` for events, a Wake or a task, then hands on the events that came.
    void WaitForEvents(int waitMs);
    void Dispatch(const SDL_Event& event);
    void ReportWindowsInError();
    void HandleX11(const _XEvent& event);
    Client* ClientOf(std::uint32_t windowId) const;

    std::mutex m_lock;
    std::condition_variable m_changed;
    enum class Phase { Starting, Failed, Running } m_phase = Phase::Starting;
    bool m_quit = false;
    struct Task {
        const std::function<void()>* run;
        bool done;
    };
    std::deque<Task*> m_tasks;  // pending, each owned by its caller

    // Touched on the display's thread only.
    std::map<std::uint32_t, Client*> m_clients;
    std::map<unsigned long, std::uint32_t> m_nativeWindows;  // X window -> SDL window id
    std::uint32_t m_keyWindow = 0;  // where the X server delivered the key SDL reports next

    // Once a window is on X the thread waits on the connection itself (see XConnectionWait).
    XConnectionWait m_connectionWait;
    std::atomic<_XDisplay*> m_xDisplay{nullptr};  // once set, Wake needs no SDL event
    std::thread m_thread;
};
