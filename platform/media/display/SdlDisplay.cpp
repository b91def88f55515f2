#include "platform/media/display/SdlDisplay.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "platform/media/display/DisplayLoss.h"
#include "platform/media/display/FrameScheduler.h"
#include "platform/media/display/SdlRendererProbe.h"
#include "platform/media/display/SdlXErrorTrap.h"

// Last: Xlib's macros (None, Status, Bool...) would clash with names above.
#include <SDL_syswm.h>

namespace {

std::mutex g_lock;
std::condition_variable g_threadEnded;
std::weak_ptr<SdlDisplay> g_display;
bool g_threadAlive = false;  // a display thread runs; a new one starts only after the last has ended

std::atomic<Uint32> g_wakeEvent{0};

// SDL falls back to drivers that show nothing when it finds no display; a window there would play
// unseen to its end. They are taken only when asked for by name.
bool ShowsNothing(const char* driver)
{
    if (!driver) return true;
    for (const char* invisible : {"offscreen", "dummy", "evdev"}) {
        if (std::strcmp(driver, invisible) == 0) {
            const char* asked = std::getenv("SDL_VIDEODRIVER");
            return !(asked && std::strstr(asked, invisible));
        }
    }
    return false;
}

// The X connection `window` is on; null when it is on no X display.
_XDisplay* XDisplayOf(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    return info.info.x11.display;
}

}  // namespace

std::shared_ptr<SdlDisplay> SdlDisplay::Acquire()
{
    std::unique_lock<std::mutex> hold(g_lock);
    for (;;) {
        if (std::shared_ptr<SdlDisplay> running = g_display.lock()) return running;
        if (!g_threadAlive) break;
        g_threadEnded.wait(hold);  // the last display's thread is ending, or another is starting
    }
    g_threadAlive = true;
    hold.unlock();
    std::shared_ptr<SdlDisplay> display(new SdlDisplay);
    const bool started = display->Start();
    hold.lock();
    if (started) g_display = display;
    g_threadEnded.notify_all();
    return started ? display : nullptr;
}

bool SdlDisplay::Start()
{
    try {
        m_thread = std::thread([this] { Loop(); });
    } catch (const std::system_error&) {
        std::lock_guard<std::mutex> hold(g_lock);
        g_threadAlive = false;
        return false;
    }
    std::unique_lock<std::mutex> hold(m_lock);
    m_changed.wait(hold, [&] { return m_phase != Phase::Starting; });
    if (m_phase == Phase::Running) return true;
    hold.unlock();
    m_thread.join();
    return false;
}

SdlDisplay::~SdlDisplay()
{
    if (!m_thread.joinable()) return;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_quit = true;
    }
    Wake();
    m_thread.join();
}

void SdlDisplay::Wake()
{
    // Both until the thread waits on the connection: it may be about to start doing so.
    m_connectionWait.Wake();
    if (m_xDisplay.load()) return;
    // Pushing an event is SDL's thread-safe way to end a wait for events.
    SDL_Event event{};
    event.type = g_wakeEvent.load();
    if (event.type != 0) SDL_PushEvent(&event);
}

void SdlDisplay::Call(const std::function<void()>& run)
{
    if (std::this_thread::get_id() == m_thread.get_id()) {
        run();
        return;
    }
    Task task{&run, false};
    std::unique_lock<std::mutex> hold(m_lock);
    m_tasks.push_back(&task);
    hold.unlock();
    Wake();
    hold.lock();
    m_changed.wait(hold, [&] { return task.done; });
}

void SdlDisplay::Attach(std::uint32_t windowId, Client* client)
{
    m_clients[windowId] = client;
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    if (const unsigned long xWindow = TrapErrorsOf(window)) m_nativeWindows[xWindow] = windowId;
    if (!m_xDisplay.load() && m_connectionWait.Usable()) m_xDisplay = XDisplayOf(window);
}

void SdlDisplay::Detach(std::uint32_t windowId)
{
    m_clients.erase(windowId);
    for (auto it = m_nativeWindows.begin(); it != m_nativeWindows.end();) {
        it = it->second == windowId ? m_nativeWindows.erase(it) : std::next(it);
    }
}

SdlDisplay::Client* SdlDisplay::ClientOf(std::uint32_t windowId) const
{
    auto it = m_clients.find(windowId);
    return it != m_clients.end() ? it->second : nullptr;
}

void SdlDisplay::Loop() noexcept
{
    EnterDisplayThread();
    bool started = false;
    try {
        HandleDisplayLoss();
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        started = (SDL_WasInit(SDL_INIT_VIDEO) != 0 || SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) &&
                  !ShowsNothing(SDL_GetCurrentVideoDriver());
        if (started) {
            HandleDisplayLoss();
            Uint32 expected = 0;
            const Uint32 registered = SDL_RegisterEvents(1);
            g_wakeEvent.compare_exchange_strong(expected, registered != static_cast<Uint32>(-1) ? registered : static_cast<Uint32>(SDL_USEREVENT));
            // The window system's own events tell when a window is destroyed from outside.
            SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
            ChooseRendererOnce();
        }
    } catch (...) {
        started = false;
    }
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_phase = started ? Phase::Running : Phase::Failed;
        m_changed.notify_all();
    }
    while (started) {
        if (ProcessEnding()) StopDisplayThread();
        std::unique_lock<std::mutex> hold(m_lock);
        while (!m_tasks.empty()) {
            Task* task = m_tasks.front();
            m_tasks.pop_front();
            hold.unlock();
            (*task->run)();
            hold.lock();
            task->done = true;
            m_changed.notify_all();
        }
        if (m_quit) break;
        hold.unlock();
        int waitMs = FrameScheduler::kIdleWaitMs;
        // A client may detach itself while served (its window lost): iterate over a copy.
        std::vector<Client*> clients;
        for (const auto& entry : m_clients) clients.push_back(entry.second);
        for (Client* client : clients) waitMs = std::min(waitMs, client->Service());
        WaitForEvents(waitMs);
        ReportWindowsInError();
    }
    // This thread is not one of SDL's: its thread-local state (error text) is freed here.
    SDL_TLSCleanup();
    {
        std::lock_guard<std::mutex> hold(g_lock);
        g_threadAlive = false;
        g_threadEnded.notify_all();
    }
    LeaveDisplayThread();
}

void SdlDisplay::WaitForEvents(int waitMs)
{
    SDL_Event event;
    _XDisplay* const display = m_xDisplay.load();
    if (!display) {
        const bool got = SDL_WaitEventTimeout(&event, waitMs) != 0;
        if (ProcessEnding()) StopDisplayThread();
        if (got) {
            Dispatch(event);
            while (SDL_PollEvent(&event)) Dispatch(event);
        }
        return;
    }
    // Events another thread pushed, or SDL made of what it read last time, come first.
    const bool queued = SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
    if (m_connectionWait.Wait(display, queued ? 0 : waitMs)) SDL_PumpEvents();
    if (ProcessEnding()) StopDisplayThread();
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) Dispatch(event);
}

// A window an X error named was destroyed by someone else, even when its DestroyNotify has not
// come (yet).
void SdlDisplay::ReportWindowsInError()
{
    std::vector<Client*> lost;
    for (auto it = m_nativeWindows.begin(); it != m_nativeWindows.end();) {
        if (!ErrorNamed(it->first)) {
            ++it;
            continue;
        }
        if (Client* client = ClientOf(it->second)) lost.push_back(client);
        it = m_nativeWindows.erase(it);
    }
    for (Client* client : lost) client->Lost();
}

// SDL hands on each X event before it makes its own of it.
void SdlDisplay::HandleX11(const XEvent& event)
{
    const unsigned long window = event.type == DestroyNotify ? event.xdestroywindow.window : event.xany.window;
    auto it = m_nativeWindows.find(window);
    if (event.type == KeyPress || event.type == KeyRelease) {
        m_keyWindow = it != m_nativeWindows.end() ? it->second : 0;
    } else if (event.type == DestroyNotify && it != m_nativeWindows.end()) {
        Client* lost = ClientOf(it->second);
        m_nativeWindows.erase(it);
        if (lost) lost->Lost();
    }
}

void SdlDisplay::Dispatch(const SDL_Event& event)
{
    Client* client = nullptr;
    switch (event.type) {
    case SDL_WINDOWEVENT:
        client = ClientOf(event.window.windowID);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // SDL names the window it last saw take the focus, which may already have moved on; the
        // X server delivered the key to the window it came before this event.
        client = ClientOf(m_keyWindow != 0 ? m_keyWindow : event.key.windowID);
        m_keyWindow = 0;
        break;
    case SDL_SYSWMEVENT:
        if (event.syswm.msg && event.syswm.msg->subsystem == SDL_SYSWM_X11) HandleX11(event.syswm.msg->msg.x11.event);
        return;
    default:
        return;
    }
    if (client) client->Handle(event);
}
