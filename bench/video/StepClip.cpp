// video_step_bench CLIP [FROM_S] [PRESSES]: plays CLIP through the player's chain and the real
// renderer until FROM_S seconds (default 5), pauses it with Space, then presses ',' PRESSES times
// (default 25) in its window through XTEST, as a keyboard does, each once the picture of the last
// is on screen, timing each from the key press to the picture before on screen (the renderer's
// position one frame back, which it reports once the picture has been put). Prints one line per
// press, then
//   first_ms=F next_median_ms=M next_worst_ms=W total_ms=T
// (total: from the first press to the last picture). Exit status 1 when the chain cannot be built,
// the window is not found, or a press shows no picture within 10 s.

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bench/video/ClipWindowKeys.h"
#include "support/ClipGraph.h"

namespace {

using Clock = std::chrono::steady_clock;

// Waits until `done` says so; false after `seconds`.
template <typename Done>
bool WaitFor(Done done, int seconds)
{
    const auto giveUp = Clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (Clock::now() > giveUp) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: video_step_bench CLIP [FROM_S] [PRESSES]\n");
        return 2;
    }
    const LONGLONG from = static_cast<LONGLONG>((argc >= 3 ? std::atof(argv[2]) : 5.0) * kUnitsPerSecond);
    const int presses = argc == 4 ? std::max(2, std::atoi(argv[3])) : 25;
    Display* display = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!display || !XTestQueryExtension(display, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "video_step_bench: no X display with XTEST\n");
        return 1;
    }
    ClipGraph graph(argv[1]);
    ComPtr<IBaseFilter> renderer;
    ComPtr<IMediaSeeking> seeking;
    ComPtr<IGraphBuilder> builder;
    if (graph.Built()) graph.Control()->QueryInterface(IID_IGraphBuilder, builder.PutVoid());
    if (!builder || FAILED(builder->FindFilterByName(u"Video Renderer", renderer.Put())) ||
        FAILED(renderer->QueryInterface(IID_IMediaSeeking, seeking.PutVoid()))) {
        std::fprintf(stderr, "video_step_bench: the chain could not be built\n");
        return 1;
    }
    const char* slash = std::strrchr(argv[1], '/');
    const std::string title = slash ? slash + 1 : argv[1];
    graph.Control()->Run();

    std::vector<double> times;
    double total = 0;
    std::atomic<bool> failed{false};
    std::thread presser([&] {
        if (!FocusClipWindow(display, title)) {
            std::fprintf(stderr, "video_step_bench: no window \"%s\"\n", title.c_str());
            failed = true;
        }
        // Playing to the middle of a stretch between key frames, then paused there: nothing but the
        // picture on screen is kept, so the first press decodes the stretch.
        if (!failed && !WaitFor([&] { return PositionOf(seeking.get()) >= from; }, 60)) failed = true;
        if (!failed) {
            Press(display, XK_space);
            LONGLONG last = -1;
            // Paused once the position holds across a few frames' time.
            failed = !WaitFor([&] {
                const LONGLONG now = PositionOf(seeking.get());
                const bool held = now == last;
                last = now;
                if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(150));
                return held;
            }, 10);
        }
        const auto start = Clock::now();
        for (int i = 0; i < presses && !failed; ++i) {
            const LONGLONG before = PositionOf(seeking.get());
            const auto pressed = Clock::now();
            Press(display, XK_comma);
            if (!WaitFor([&] { return PositionOf(seeking.get()) < before; }, 10)) {
                std::fprintf(stderr, "video_step_bench: press %d showed no picture within 10 s\n", i + 1);
                failed = true;
                break;
            }
            times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - pressed).count());
            std::printf("press %d: %.3f s to %.3f s in %.1f ms\n", i + 1, before / 1e7, PositionOf(seeking.get()) / 1e7,
                        times.back());
        }
        total = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        Press(display, XK_Escape);
    });
    long code = 0;
    graph.Events()->WaitForCompletion(INFINITE, &code);
    presser.join();
    XCloseDisplay(display);
    if (failed || times.size() < 2) return 1;
    std::vector<double> next(times.begin() + 1, times.end());
    std::sort(next.begin(), next.end());
    const double median = next.size() % 2 ? next[next.size() / 2] : (next[next.size() / 2 - 1] + next[next.size() / 2]) / 2;
    std::printf("first_ms=%.1f next_median_ms=%.1f next_worst_ms=%.1f total_ms=%.1f\n", times.front(), median, next.back(), total);
    return 0;
}
