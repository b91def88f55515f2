// video_seek_bench CLIP [SEEKS]: plays CLIP through the player's chain and the real renderer, and
// presses Right and Left in turn in its window through XTEST (as a keyboard does, SEEKS times,
// default 20, half a second of playback apart), timing each from the key press to the new picture
// on screen: the renderer's position jumping to where the move landed, which it reports once the
// picture has been put (for SDL's window buffer, once the X server has taken it). Prints one line
// per seek, then
//   seeks=N median_ms=M worst_ms=W
// Exit status 1 when the chain cannot be built, the window is not found, or a seek shows no picture
// within 5 s.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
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
constexpr LONGLONG kSecond = kUnitsPerSecond;
// A move of 5 s lands at least this far from where playback would be without it.
constexpr LONGLONG kJump = kSecond * 5 / 2;

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: video_seek_bench CLIP [SEEKS]\n");
        return 2;
    }
    const int seeks = argc == 3 ? std::max(1, std::atoi(argv[2])) : 20;
    Display* display = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!display || !XTestQueryExtension(display, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "video_seek_bench: no X display with XTEST\n");
        return 1;
    }
    ClipGraph graph(argv[1]);
    ComPtr<IBaseFilter> renderer;
    ComPtr<IMediaSeeking> seeking;
    if (!graph.Built()) {
        std::fprintf(stderr, "video_seek_bench: the chain could not be built\n");
        return 1;
    }
    // The renderer's own position is read on the pressing thread: the graph belongs to this one,
    // which waits for its events (the keys' moves among them) as a player does.
    ComPtr<IGraphBuilder> builder;
    graph.Control()->QueryInterface(IID_IGraphBuilder, builder.PutVoid());
    if (!builder || FAILED(builder->FindFilterByName(u"Video Renderer", renderer.Put())) ||
        FAILED(renderer->QueryInterface(IID_IMediaSeeking, seeking.PutVoid()))) {
        std::fprintf(stderr, "video_seek_bench: no video renderer\n");
        return 1;
    }
    const char* slash = std::strrchr(argv[1], '/');
    const std::string title = slash ? slash + 1 : argv[1];
    graph.Control()->Run();

    std::vector<double> times;
    std::atomic<bool> failed{false};
    std::thread presser([&] {
        if (!FocusClipWindow(display, title)) {
            std::fprintf(stderr, "video_seek_bench: no window \"%s\"\n", title.c_str());
            failed = true;
        }
        for (int i = 0; i < seeks && !failed; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            const LONGLONG before = PositionOf(seeking.get());
            const auto pressed = Clock::now();
            Press(display, i % 2 == 0 ? XK_Right : XK_Left);
            for (;;) {
                const LONGLONG now = PositionOf(seeking.get());
                const auto elapsed = Clock::now() - pressed;
                const LONGLONG expected = before + std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count() * 10;
                if (std::llabs(now - expected) >= kJump) {
                    times.push_back(std::chrono::duration<double, std::milli>(elapsed).count());
                    std::printf("seek %d: %s from %.2f s to %.2f s in %.1f ms\n", i + 1, i % 2 == 0 ? "Right" : "Left",
                                before / 1e7, now / 1e7, times.back());
                    break;
                }
                if (elapsed > std::chrono::seconds(5)) {
                    std::fprintf(stderr, "video_seek_bench: seek %d showed no new picture within 5 s\n", i + 1);
                    failed = true;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
        }
        // Done: Escape closes the window, which ends playback.
        Press(display, XK_Escape);
    });
    long code = 0;
    graph.Events()->WaitForCompletion(INFINITE, &code);
    std::fprintf(stderr, "video_seek_bench: playback ended (event %ld, %zu seeks timed)\n", code, times.size());
    presser.join();
    XCloseDisplay(display);
    if (failed || times.empty()) return 1;
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted.size() % 2 ? sorted[sorted.size() / 2] : (sorted[sorted.size() / 2 - 1] + sorted[sorted.size() / 2]) / 2;
    std::printf("seeks=%zu median_ms=%.1f worst_ms=%.1f\n", sorted.size(), median, sorted.back());
    return 0;
}
