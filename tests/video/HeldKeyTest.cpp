// A key held down in the video window: the X server repeats it far faster than a clip can move
// or step, and the window asks again only once the picture of its last move or step is on screen.
// Every repeat here comes at once, before the graph acts on the first press, so the held key must
// make exactly one move or one step.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "ShownPicture.h"
#include "VideoTestSupport.h"
#include "X11Window.h"
#include "support/ClipGraph.h"

namespace {

constexpr REFERENCE_TIME kTenth = kUnitsPerSecond / 10;
constexpr const char* kClip = "numbered-mjpeg.avi";  // every picture a key frame, 10 a second

struct HeldCase {
    const char* name;
    const char* key;
    REFERENCE_TIME moved;  // where the one move or step goes from the picture on screen
};

class HeldKeyTest : public VideoTest, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(HeldKeyTest, AHeldKeyActsAgainOnlyOnceItsLastPictureIsUp)
{
    const HeldCase& c = GetParam();
    const std::string path = Clip(kClip);
    ASSERT_TRUE(std::filesystem::exists(path));
    ClipGraph graph(path);
    ASSERT_TRUE(graph.Built());
    ASSERT_EQ(graph.Control()->Run(), S_OK);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (ShownPosition(graph) < 5 * kTenth && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(graph.Control()->Pause(), S_OK);
    const LONGLONG paused = ShownPosition(graph);
    ASSERT_GE(paused, 5 * kTenth);
    ASSERT_TRUE(HoldKeyInWindowTitled(kClip, c.key, 10));
    // The graph acts on what the keys asked for while it waits, as the player does.
    long code = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (ShownPosition(graph) == paused && std::chrono::steady_clock::now() < until) {
        ASSERT_EQ(graph.Events()->WaitForCompletion(50, &code), E_ABORT) << "playback ended";
    }
    // The first move's picture is up; nothing more was asked for.
    EXPECT_EQ(graph.Events()->WaitForCompletion(500, &code), E_ABORT) << "playback ended";
    EXPECT_EQ(ShownPosition(graph), paused + c.moved);
    graph.Control()->Stop();
}

const HeldCase kHeld[] = {
    {"Right", "Right", 50 * kTenth},
    {"period", "period", kTenth},
    {"comma", "comma", -kTenth},
};

INSTANTIATE_TEST_SUITE_P(Keys, HeldKeyTest, ::testing::ValuesIn(kHeld),
                         [](const ::testing::TestParamInfo<HeldCase>& info) { return std::string(info.param.name); });

}  // namespace
