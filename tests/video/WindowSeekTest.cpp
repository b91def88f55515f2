// Seeking through the real video renderer and its window, as a table of moves: the picture on
// screen (the renderer's position) must come to the key frame each move calls for (worked out from
// the clip's own key frames and the picture on screen before the move, never from what the graph
// answers), paused graphs must show it and stay paused, and a move past the last key frame must
// end playback as the end does. The suite runs these under ThreadSanitizer and AddressSanitizer too, which watch the
// streaming thread, the display thread and the graph's thread through every flush.

#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "NumberedClip.h"
#include "ShownPicture.h"
#include "VideoTestSupport.h"
#include "support/ClipGraph.h"

namespace {

constexpr REFERENCE_TIME kSecond = kUnitsPerSecond;
constexpr REFERENCE_TIME kTenth = kSecond / 10;

enum class Op { Seek, Pause, Run, QuickMoves };

struct Step {
    Op op;
    DWORD flags = SEEK_ABSOLUTE;
    double seconds = 0;  // Seek: the target or the move; QuickMoves: each move
    int count = 1;       // QuickMoves: how many, one right after the other, each the other way
};

struct WindowCase {
    const char* name;
    bool runFirst;  // false: the first step comes right after Run returns, before a picture is up
    std::vector<Step> steps;
    bool ends;  // the last move ends playback
};

Step SeekTo(double s) { return {Op::Seek, SEEK_ABSOLUTE, s}; }
Step SeekBy(double s) { return {Op::Seek, SEEK_RELATIVE, s}; }

const WindowCase kWindowCases[] = {
    {"forward", true, {SeekTo(10.0)}, false},
    {"back", true, {SeekTo(15.0), SeekBy(-5.0)}, false},
    {"to_the_start", true, {SeekTo(12.0), SeekTo(0.0)}, false},
    {"past_the_end", true, {SeekTo(100.0)}, false},
    {"forward_with_no_key_frame_ahead", true, {SeekTo(18.0), SeekBy(60.0)}, true},
    {"while_paused", true, {{Op::Pause}, SeekTo(12.0), SeekBy(-5.0), {Op::Run}}, false},
    {"twenty_quick_moves_back_and_forth", true, {{Op::QuickMoves, SEEK_RELATIVE, 0.5, 20}}, false},
    {"during_the_first_frames_preroll", false, {SeekTo(7.0)}, false},
};

const char* const kWindowClips[] = {"numbered-mjpeg.avi", "numbered-msmpeg4v3.avi", "numbered-h264.avi"};

class WindowSeekTest : public VideoTest, public ::testing::WithParamInterface<std::tuple<const char*, WindowCase>> {
protected:
    static int Drawn(ClipGraph& graph)
    {
        int drawn = 0;
        graph.Stats()->get_FramesDrawn(&drawn);
        return drawn;
    }

    static FILTER_STATE State(ClipGraph& graph)
    {
        FILTER_STATE state = State_Stopped;
        graph.Control()->GetState(0, &state);
        return state;
    }
};

TEST_P(WindowSeekTest, ThePictureOnScreenComesToWhereEachMoveLands)
{
    const std::string path = Clip(std::get<0>(GetParam()));
    const WindowCase& c = std::get<1>(GetParam());
    // Only the H.264 clip depends on the encoder ffmpeg was built with; any other missing is a fault.
    if (path.find("h264") != std::string::npos) SKIP_UNLESS_MADE(path);
    ASSERT_TRUE(std::filesystem::exists(path)) << "no clip " << path;
    const std::map<std::int64_t, int> keys = KeyFramesOf(path);
    ASSERT_FALSE(keys.empty()) << "libavcodec decodes no key frame of " << path;
    ClipGraph graph(path);
    ASSERT_TRUE(graph.Built());
    ComPtr<IFrameStep> stepping;
    ASSERT_EQ(graph.Control()->QueryInterface(IID_IFrameStep, stepping.PutVoid()), S_OK);
    ASSERT_EQ(graph.Control()->Run(), S_OK);
    if (c.runFirst) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (Drawn(graph) < 3 && std::chrono::steady_clock::now() < giveUp) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_GE(Drawn(graph), 3);
    }
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const Step& step = c.steps[i];
        SCOPED_TRACE("step " + std::to_string(i));
        switch (step.op) {
        case Op::Pause:
            ASSERT_EQ(graph.Control()->Pause(), S_OK);
            break;
        case Op::Run:
            ASSERT_EQ(graph.Control()->Run(), S_OK);
            break;
        case Op::Seek:
        case Op::QuickMoves: {
            const bool paused = State(graph) == State_Paused;
            // Where the move must land, from the picture on screen just before it (a playing
            // clip moves on meanwhile, by a frame or two: the key frames are 2.5 s apart).
            const std::int64_t shown = std::max<LONGLONG>(ShownPosition(graph), 0) / kTenth;
            const std::int64_t tenths = static_cast<std::int64_t>(step.seconds * 10 + (step.seconds < 0 ? -0.5 : 0.5));
            const std::int64_t target = step.flags == SEEK_RELATIVE ? shown + tenths : tenths;
            const auto landing = ExpectedLanding(keys, shown, target);
            LONGLONG landed = 0;
            for (int n = 0; n < step.count; ++n) {
                landed = static_cast<LONGLONG>((step.op == Op::QuickMoves && n % 2 ? -step.seconds : step.seconds) * kSecond);
                ASSERT_EQ(graph.Seeking()->SetPositions(&landed, step.flags), S_OK);
            }
            const bool last = i + 1 == c.steps.size();
            if (last && c.ends) {
                // Past the last key frame, or onto it (each picture of an MJPEG clip is one).
                EXPECT_TRUE(landing == keys.end() || landing == std::prev(keys.end())) << "the move was to end playback";
                break;
            }
            if (step.op == Op::QuickMoves) {
                // Moves made one right after the other start from wherever the last one's picture
                // was up, which depends on how fast pictures come: the landing is a key frame, no
                // more is known. (Forward only, twenty moves could each go a key frame further and
                // past the last one; back and forth, they stay within two.)
                ASSERT_TRUE(WaitForPicture(graph, landed));
                EXPECT_EQ(keys.count(landed / kTenth), 1u) << landed;
                break;
            }
            ASSERT_NE(landing, keys.end());
            const LONGLONG expected = landing->first * kTenth;
            EXPECT_EQ(landed, expected);
            ASSERT_TRUE(WaitForPicture(graph, expected));
            if (paused) {
                // The new picture, and nothing after it: the next picture comes with a step, and
                // is the one after the landing.
                const int drawn = Drawn(graph);
                EXPECT_EQ(State(graph), State_Paused);
                ASSERT_EQ(stepping->Step(1), S_OK);
                ASSERT_TRUE(WaitForPicture(graph, expected + kTenth));
                EXPECT_EQ(Drawn(graph), drawn + 1);
                EXPECT_EQ(State(graph), State_Paused);
            }
            break;
        }
        }
    }
    long code = 0;
    if (c.ends) {
        EXPECT_EQ(graph.Events()->WaitForCompletion(10000, &code), S_OK);
        EXPECT_EQ(code, EC_COMPLETE);
    } else {
        // Playback goes on from where it landed, unless that was the last picture.
        LONGLONG duration = 0;
        const LONGLONG at = ShownPosition(graph);
        ASSERT_EQ(graph.Seeking()->GetDuration(&duration), S_OK);
        if (at + kSecond >= duration) return;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (ShownPosition(graph) <= at && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_GT(ShownPosition(graph), at);
    }
    graph.Control()->Stop();
}

INSTANTIATE_TEST_SUITE_P(Moves, WindowSeekTest, ::testing::Combine(::testing::ValuesIn(kWindowClips), ::testing::ValuesIn(kWindowCases)),
                         [](const auto& info) {
                             return NumberedCaseName(std::get<0>(info.param), std::get<1>(info.param).name);
                         });

}  // namespace
