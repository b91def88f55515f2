// Playback through the real video renderer, in a real window on the X display the suite runs on
// (Xvfb under scripts/test.sh).

#include "video/AviPlayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "support/TempDir.h"
#include "VideoTestSupport.h"
#include "X11Window.h"
#include "support/ClipGraph.h"
#include "platform/media/decoding/FramePool.h"
#include "platform/media/graph/GraphBasics.h"
#include "platform/media/display/SdlVideoWindow.h"

namespace {

// Frames that may still go on screen after the window was closed or destroyed, while the news
// reaches the display thread: half a second of the clips' 25 fps, on a loaded machine.
constexpr int kFramesInFlight = 12;

class SdlRendererTest : public VideoTest {
protected:
    MessageBoxRecorder boxes;
};

TEST_F(SdlRendererTest, PlayerReturnsOnlyAfterTheClipHasPlayed)
{
    const auto begin = std::chrono::steady_clock::now();
    AviPlayer player(CString(Clip("one-second.avi").c_str()), true);
    const auto took = std::chrono::steady_clock::now() - begin;
    EXPECT_TRUE(boxes.boxes.empty());
    // The last of 25 frames at 25 fps is due at 0.96 s and shown until 1 s.
    EXPECT_GE(took, std::chrono::milliseconds(990));
    const std::vector<CString> names = player.GetFilterNames();
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names[3], CString("Video Renderer"));
}

TEST_F(SdlRendererTest, EveryFrameIsShownOrAccountedForAndTheWindowStaysAfterTheEnd)
{
    ClipGraph graph(Clip("one-second.avi"));
    ASSERT_TRUE(graph.Built());
    graph.Control()->Run();
    long code = 0;
    EXPECT_EQ(graph.Events()->WaitForCompletion(INFINITE, &code), S_OK);
    EXPECT_EQ(code, EC_COMPLETE);
    int drawn = 0, dropped = 0;
    graph.Stats()->get_FramesDrawn(&drawn);
    graph.Stats()->get_FramesDroppedInRenderer(&dropped);
    EXPECT_GE(drawn, 1);
    EXPECT_EQ(drawn + dropped, 25);
    // Still there with its last frame until the graph goes: the user can close it.
    EXPECT_TRUE(CloseWindowTitled("one-second.avi"));
}

// The window shows the decoded colour whichever way the frames reach it: full-range YUV planes
// as decoded (MJPEG 4:2:0), converted to studio range (MJPEG 4:2:2), studio-range planes as decoded
// (MPEG-4), or RGB; up to its last column, also where the width is no multiple of 8.
TEST_F(SdlRendererTest, WindowShowsTheClipsColour)
{
    for (const char* clip :
         {"codec-mjpeg.avi", "codec-mjpeg-422.avi", "codec-mpeg4.avi", "codec-rawvideo.avi", "codec-mpeg4-odd-width.avi"}) {
        SCOPED_TRACE(clip);
        ClipGraph graph(Clip(clip));
        ASSERT_TRUE(graph.Built());
        graph.Control()->Run();
        long code = 0;
        graph.Events()->WaitForCompletion(INFINITE, &code);
        unsigned char rgb[3] = {};
        // The last frame stays on screen after the end. The X server may take a moment to show it,
        // and windows of tests running beside this one may briefly cover it: read until it shows.
        auto near = [&] { return std::abs(rgb[0] - 0x33) <= 8 && std::abs(rgb[1] - 0x66) <= 8 && std::abs(rgb[2] - 0xCC) <= 8; };
        bool read = false;
        for (int attempt = 0; attempt < 100 && !(read && near()); ++attempt) {
            if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            read = WindowPixel(clip, 0.999, 0.5, rgb);
        }
        ASSERT_TRUE(read);
        EXPECT_NEAR(rgb[0], 0x33, 8);
        EXPECT_NEAR(rgb[1], 0x66, 8);
        EXPECT_NEAR(rgb[2], 0xCC, 8);
    }
}

// Letting go of a graph in the middle of playback stops it: every thread ends, the window goes,
// every object is released (checked by the fixture).
TEST_F(SdlRendererTest, ReleasingAPlayingGraphEndsEverything)
{
    {
        ClipGraph graph(Clip("ten-seconds.avi"));
        ASSERT_TRUE(graph.Built());
        graph.Control()->Run();
        long code = 0;
        int drawn = 0;
        while (drawn < 3 && graph.Events()->WaitForCompletion(20, &code) == E_ABORT) graph.Stats()->get_FramesDrawn(&drawn);
        EXPECT_GE(drawn, 3);
        unsigned char rgb[3];
        EXPECT_TRUE(WindowCentrePixel("ten-seconds.avi", rgb));
    }
    unsigned char rgb[3];
    EXPECT_FALSE(WindowCentrePixel("ten-seconds.avi", rgb));  // the window went with the graph
}

TEST_F(SdlRendererTest, StopThenRunPlaysFromTheStartAgain)
{
    ClipGraph graph(Clip("one-second.avi"));
    ASSERT_TRUE(graph.Built());
    long code = 0;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        graph.Control()->Run();
        EXPECT_EQ(graph.Events()->WaitForCompletion(INFINITE, &code), S_OK);
        EXPECT_EQ(code, EC_COMPLETE);
        int drawn = 0, dropped = 0;
        graph.Stats()->get_FramesDrawn(&drawn);
        graph.Stats()->get_FramesDroppedInRenderer(&dropped);
        EXPECT_EQ(drawn + dropped, 25);
        graph.Control()->Stop();
        EXPECT_EQ(graph.Events()->WaitForCompletion(0, &code), VFW_E_WRONG_STATE);
    }
}

// A display no server answers, or none at all (where SDL would fall back to a driver that shows
// nothing and play unseen): the renderer refuses to connect. SDL's video, once up, stays up for
// the process, so each display is taken away in a fresh process.
TEST_F(SdlRendererTest, WithoutADisplayNoRendererConnects)
{
    struct Case {
        const char* label;
        std::vector<std::pair<const char*, const char*>> environment;  // null: unset
    };
    const Case cases[] = {
        {"a display no server answers", {{"DISPLAY", ":987"}, {"SDL_VIDEODRIVER", "x11"}}},
        {"no display at all", {{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"SDL_VIDEODRIVER", nullptr}}},
    };
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EXIT(
            {
                for (const auto& [name, value] : c.environment) value ? ::setenv(name, value, 1) : ::unsetenv(name);
                bool ok = false;
                {
                    AviPlayer player(CString(Clip("one-second.avi").c_str()), true);
                    ok = boxes.boxes.size() == 1 && boxes.boxes[0].text == "Unable to connect to renderer" &&
                         player.GetFilterNames().size() == 3;
                }
                std::exit(ok && ComLiveObjectCount() == 0 ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

}  // namespace

namespace {

using Clock = std::chrono::steady_clock;

// Waits, letting the graph act on what its renderer asks (pause, resume), until `done` holds or
// the graph ended; false when it ended first or 10 s passed.
template <class Done>
bool WaitWhilePlaying(ClipGraph& graph, Done done)
{
    const auto giveUp = Clock::now() + std::chrono::seconds(10);
    long code = 0;
    while (!done()) {
        if (graph.Events()->WaitForCompletion(10, &code) != E_ABORT || Clock::now() > giveUp) return false;
    }
    return true;
}

int Drawn(ClipGraph& graph)
{
    int drawn = 0;
    graph.Stats()->get_FramesDrawn(&drawn);
    return drawn;
}

int Dropped(ClipGraph& graph)
{
    int dropped = 0;
    graph.Stats()->get_FramesDroppedInRenderer(&dropped);
    return dropped;
}

FILTER_STATE StateOf(ClipGraph& graph)
{
    FILTER_STATE state = State_Stopped;
    graph.Control()->GetState(0, &state);
    return state;
}

// Runs `graph` and waits until its window is on screen with a few frames shown.
bool RunUntilShown(ClipGraph& graph, const char* title)
{
    graph.Control()->Run();
    unsigned char rgb[3];
    return WaitWhilePlaying(graph, [&] { return Drawn(graph) >= 3 && WindowCentrePixel(title, rgb); });
}

}  // namespace

TEST_F(SdlRendererTest, TheWindowIsTitledWithTheClipsFileName)
{
    TempDir dir;
    const std::string name = "vidéo ünïcødé €.avi";
    ClipGraph graph(dir.Write(name, ReadFile(Clip("one-second.avi"))));
    ASSERT_TRUE(graph.Built());
    ASSERT_TRUE(RunUntilShown(graph, name.c_str()));
}

// The window appears as soon as playback is cued (paused before its first Run), black, so that
// the window system's work of showing it overlaps the decoding of the first frame; the first
// picture follows once the clock runs. Driven on the window itself: the graph's own Pause from
// Stopped lets the clip run for an instant first.
TEST_F(SdlRendererTest, TheWindowAppearsBlackWhenCuedAndShowsItsFirstPictureOnceRunning)
{
    constexpr int kWidth = 64, kHeight = 48;
    std::unique_ptr<SdlVideoWindow> window = SdlVideoWindow::Open(kWidth, kHeight, AV_PIX_FMT_BGRA, {});
    ASSERT_TRUE(window);
    window->SetTitle("cued window");
    // As a filter cues from Stopped: it starts with the clock standing still at once.
    window->Start(ReferenceClockNow());
    window->Pause();
    unsigned char rgb[3] = {255, 255, 255};
    for (int attempt = 0; attempt < 500 && !WindowCentrePixel("cued window", rgb); ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(rgb[0] < 8 && rgb[1] < 8 && rgb[2] < 8) << int(rgb[0]) << "," << int(rgb[1]) << "," << int(rgb[2]);
    EXPECT_EQ(window->FramesDrawn(), 0);

    FramePool pool;
    FramePtr frame = pool.Get(AV_PIX_FMT_BGRA, kWidth, kHeight);
    ASSERT_TRUE(frame);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* pixel = frame->data[0] + y * frame->linesize[0] + x * 4;
            pixel[0] = 0xCC, pixel[1] = 0x66, pixel[2] = 0x33, pixel[3] = 0xFF;  // B, G, R, A
        }
    }
    ASSERT_EQ(window->Push(frame.get(), 0, 400000), S_OK);
    window->EndOfStream();
    window->Start(ReferenceClockNow());
    bool shown = false;
    for (int attempt = 0; attempt < 500 && !shown; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        shown = window->FramesDrawn() == 1 && WindowCentrePixel("cued window", rgb) && rgb[0] == 0x33 && rgb[1] == 0x66 &&
                rgb[2] == 0xCC;
    }
    EXPECT_TRUE(shown) << window->FramesDrawn() << " drawn; " << int(rgb[0]) << "," << int(rgb[1]) << "," << int(rgb[2]);
}

// Space pauses the graph (the clock stops: no frame is shown meanwhile) and resumes it; nothing is
// dropped for the pause, and the end comes as much later as the pause lasted.
TEST_F(SdlRendererTest, SpacePausesAndResumesWithoutDroppingAFrame)
{
    ClipGraph graph(Clip("one-second.avi"));
    ASSERT_TRUE(graph.Built());
    const auto begin = Clock::now();
    ASSERT_TRUE(RunUntilShown(graph, "one-second.avi"));
    ASSERT_TRUE(PressKeyInWindowTitled("one-second.avi", "space"));
    ASSERT_TRUE(WaitWhilePlaying(graph, [&] { return StateOf(graph) == State_Paused; }));
    const auto pausedAt = Clock::now();
    const int drawnAtPause = Drawn(graph);
    // A slow machine (a sanitizer's build) may skip a frame before the pause: that is not the pause's.
    const int droppedAtPause = Dropped(graph);
    ASSERT_LT(drawnAtPause, 25);
    // Paused for longer than the rest of the clip lasts: had the clock gone on, it would have ended.
    ASSERT_TRUE(WaitWhilePlaying(graph, [&] { return Clock::now() - pausedAt > std::chrono::milliseconds(1500); }))
        << "playback ended while paused";
    // One frame may have been on its way to the screen.
    ASSERT_LE(Drawn(graph), drawnAtPause + 1) << "frames went on while paused";
    ASSERT_TRUE(PressKeyInWindowTitled("one-second.avi", "space"));
    ASSERT_TRUE(WaitWhilePlaying(graph, [&] { return StateOf(graph) == State_Running; }));
    const auto paused = Clock::now() - pausedAt;
    // Had the clock not stood still, every frame queued at the pause would be late now and skipped
    // together with the first one shown after it. (Later a loaded machine may skip one of its own.)
    ASSERT_TRUE(WaitWhilePlaying(graph, [&] { return Drawn(graph) > drawnAtPause + 1; }));
    EXPECT_EQ(Dropped(graph), droppedAtPause);
    long code = 0;
    EXPECT_EQ(graph.Events()->WaitForCompletion(INFINITE, &code), S_OK);
    EXPECT_EQ(code, EC_COMPLETE);
    EXPECT_EQ(Drawn(graph) + Dropped(graph), 25);
    EXPECT_GE(Clock::now() - begin, std::chrono::milliseconds(990) + paused);
}

// Every way the window can be closed ends playback at once, as the user's doing: the close button,
// Escape, q, and another X client destroying the window (the process survives the X errors its
// remains could raise). The window goes out of sight, and only the frames already on their way go
// on screen after it.
TEST_F(SdlRendererTest, EveryWayOfClosingTheWindowEndsPlayback)
{
    const struct {
        const char* how;
        bool (*act)(const char* title);
    } cases[] = {
        {"the close button", CloseWindowTitled},
        {"Escape", [](const char* title) { return PressKeyInWindowTitled(title, "Escape"); }},
        {"q", [](const char* title) { return PressKeyInWindowTitled(title, "q"); }},
        {"destroyed from outside", DestroyWindowTitled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        ClipGraph graph(Clip("ten-seconds.avi"));
        ASSERT_TRUE(graph.Built());
        ASSERT_TRUE(RunUntilShown(graph, "ten-seconds.avi"));
        ASSERT_TRUE(c.act("ten-seconds.avi"));
        const int drawnAtClose = Drawn(graph);
        long code = 0;
        EXPECT_EQ(graph.Events()->WaitForCompletion(5000, &code), S_OK);
        EXPECT_EQ(code, EC_USERABORT);
        EXPECT_LE(Drawn(graph), drawnAtClose + kFramesInFlight);
        unsigned char rgb[3];
        EXPECT_FALSE(WindowCentrePixel("ten-seconds.avi", rgb));
    }
}

// f fills the screen with the picture, its proportions kept, and f again brings the window back to its size. Full screen
// is the window manager's work: the suite runs this test once more on a display of its own with
// one (video_full_screen_under_a_window_manager).
TEST_F(SdlRendererTest, FTogglesFullScreen)
{
    if (!WindowManagerRuns()) GTEST_SKIP() << "no window manager on this display";
    ClipGraph graph(Clip("ten-seconds.avi"));
    ASSERT_TRUE(graph.Built());
    ASSERT_TRUE(RunUntilShown(graph, "ten-seconds.avi"));
    int width = 0, height = 0;
    ASSERT_TRUE(WindowSizeTitled("ten-seconds.avi", &width, &height));
    ASSERT_TRUE(PressKeyInWindowTitled("ten-seconds.avi", "f"));
    int fullWidth = 0, fullHeight = 0;
    EXPECT_TRUE(WaitWhilePlaying(graph, [&] {
        return WindowSizeTitled("ten-seconds.avi", &fullWidth, &fullHeight) && fullWidth == 1920 && fullHeight == 1200;
    })) << fullWidth << "x" << fullHeight;
    // The 4:3 picture fills the screen's height, 1600 of its 1920 columns, with a black bar of 160
    // on either side: read a column inside each bar, and one inside the picture on either side of
    // where the bars end (testsrc2 draws no black there).
    auto black = [](const unsigned char* rgb) { return rgb[0] < 8 && rgb[1] < 8 && rgb[2] < 8; };
    unsigned char left[3] = {}, right[3] = {}, inLeft[3] = {}, inRight[3] = {};
    EXPECT_TRUE(WaitWhilePlaying(graph, [&] {
        return WindowPixel("ten-seconds.avi", 150.0 / 1920, 0.5, left) && WindowPixel("ten-seconds.avi", 1770.0 / 1920, 0.5, right) &&
               WindowPixel("ten-seconds.avi", 170.0 / 1920, 0.5, inLeft) &&
               WindowPixel("ten-seconds.avi", 1750.0 / 1920, 0.5, inRight) && black(left) && black(right) && !black(inLeft) &&
               !black(inRight);
    })) << "bars " << int(left[0]) << "," << int(left[1]) << "," << int(left[2]) << " / " << int(right[0]) << ","
        << int(right[1]) << "," << int(right[2]) << "; picture " << int(inLeft[0]) << "," << int(inLeft[1]) << ","
        << int(inLeft[2]) << " / " << int(inRight[0]) << "," << int(inRight[1]) << "," << int(inRight[2]);
    ASSERT_TRUE(PressKeyInWindowTitled("ten-seconds.avi", "f"));
    int backWidth = 0, backHeight = 0;
    EXPECT_TRUE(WaitWhilePlaying(graph, [&] {
        return WindowSizeTitled("ten-seconds.avi", &backWidth, &backHeight) && backWidth == width && backHeight == height;
    })) << backWidth << "x" << backHeight;
}

// Two windows play at once; the events of each reach only its own: a key in one pauses only its
// graph, closing one ends only its playback.
TEST_F(SdlRendererTest, TwoWindowsEachTakeTheirOwnEvents)
{
    TempDir dir;
    const std::string first = dir.Write("first.avi", ReadFile(Clip("ten-seconds.avi")));
    const std::string second = dir.Write("second.avi", ReadFile(Clip("ten-seconds.avi")));
    ClipGraph one(first), two(second);
    ASSERT_TRUE(one.Built());
    ASSERT_TRUE(two.Built());
    ASSERT_TRUE(RunUntilShown(one, "first.avi"));
    ASSERT_TRUE(RunUntilShown(two, "second.avi"));
    ASSERT_TRUE(PressKeyInWindowTitled("second.avi", "space"));
    ASSERT_TRUE(WaitWhilePlaying(two, [&] { return StateOf(two) == State_Paused; }));
    // The first plays on: frames go on screen after the second has paused (one of them may have
    // been on its way).
    const int oneDrawnAtPause = Drawn(one);
    EXPECT_TRUE(WaitWhilePlaying(one, [&] { return Drawn(one) > oneDrawnAtPause + 1; }));
    EXPECT_EQ(StateOf(one), State_Running);
    ASSERT_TRUE(CloseWindowTitled("first.avi"));
    long code = 0;
    EXPECT_EQ(one.Events()->WaitForCompletion(5000, &code), S_OK);
    EXPECT_EQ(code, EC_USERABORT);
    // The display hands on its windows' events in the order they came: once a key pressed in the
    // second after the close has reached it, nothing of the close can still be on its way there.
    ASSERT_TRUE(PressKeyInWindowTitled("second.avi", "space"));
    EXPECT_TRUE(WaitWhilePlaying(two, [&] { return StateOf(two) == State_Running; })) << "the second ended or stayed paused";
    unsigned char rgb[3];
    EXPECT_TRUE(WindowCentrePixel("second.avi", rgb));
}
