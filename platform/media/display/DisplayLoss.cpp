#include "platform/media/display/DisplayLoss.h"

#include <X11/Xlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

namespace {

// Only atomics and plain values: the handler and the exit hook may run while the process ends,
// when objects with destructors may already be gone.
std::atomic<bool> g_ending{false};  // exit() has begun (the hook below has run)
std::atomic<bool> g_told{false};    // a thread has said the display is gone and ends the process
std::atomic<int> g_running{0};      // display threads inside their loop, not stopped
thread_local bool t_displayThread = false;

// How long a thread that met the loss leaves the GUI thread to begin ending the process: Qt's
// connection breaks with the same server, and Qt notices within one turn of its event loop. That
// turn comes late on a busy machine: with both cores taken, Qt's line came more than half a second
// after this thread met the loss, and both said the display was gone. Only a process whose GUI
// thread waits for a clip to end waits this long, with no display left to show anything on.
constexpr int kGuiGraceMs = 2000;
// How long the process's end waits for the display threads to stop: one turn of their loop waits
// 100 ms at most. A thread held elsewhere does not hold the process.
constexpr int kStopWaitMs = 1000;

bool OnMainThread()
{
    return syscall(SYS_gettid) == getpid();
}

void SleepMs(int ms)
{
    timespec left{ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&left, &left) == -1 && errno == EINTR) {
    }
}

[[noreturn]] void Park()
{
    for (;;) pause();
}

void LeaveRunning()
{
    if (!t_displayThread) return;
    t_displayThread = false;
    g_running.fetch_sub(1);
}

[[noreturn]] void SayGoneAndEnd(Display* display)
{
    char line[256];
    const char* name = display ? DisplayString(display) : nullptr;
    const int length = std::snprintf(line, sizeof line, "%s: the connection to the X server%s%s broke; the display is gone\n",
                                     program_invocation_short_name, name ? " at " : "", name ? name : "");
    if (length > 0) {
        const std::size_t size = std::min(static_cast<std::size_t>(length), sizeof line - 1);
        const ssize_t written = write(STDERR_FILENO, line, size);
        (void)written;  // nothing is left to tell a failure to
    }
    _exit(1);
}

// Xlib calls this on the thread that met the broken connection; returning from it would let Xlib
// call exit() there.
int OnXConnectionBroken(Display* display)
{
    if (OnMainThread()) {
        // The GUI thread: nothing waits for it to end the process, and once exit() has begun
        // (Qt's own line said why) the process only has to end.
        if (g_ending || g_told.exchange(true)) _exit(1);
        SayGoneAndEnd(display);
    }
    // This thread runs nothing more: the connection is gone, and it may be inside SDL.
    LeaveRunning();
    for (int waited = 0; waited < kGuiGraceMs && !g_ending; waited += 5) SleepMs(5);
    if (!g_ending && !g_told.exchange(true)) SayGoneAndEnd(display);
    Park();
}

void OnProcessEnd()
{
    g_ending = true;
    const int self = t_displayThread ? 1 : 0;
    for (int waited = 0; g_running.load() > self && waited < kStopWaitMs; waited += 2) SleepMs(2);
}

}  // namespace

void HandleDisplayLoss()
{
    static std::once_flag once;
    std::call_once(once, [] { std::atexit(OnProcessEnd); });
    // Set again after SDL has opened its connections, should SDL have set its own meanwhile.
    XSetIOErrorHandler(OnXConnectionBroken);
}

void EnterDisplayThread()
{
    t_displayThread = true;
    g_running.fetch_add(1);
}

void LeaveDisplayThread()
{
    LeaveRunning();
}

bool ProcessEnding()
{
    return g_ending.load();
}

void StopDisplayThread()
{
    LeaveRunning();
    Park();
}
