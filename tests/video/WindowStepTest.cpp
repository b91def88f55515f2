// Stepping through the real video renderer and its window, as a table of steps on numbered clips:
// after each step the picture on screen (the renderer's position) is the next or the one before,
// exactly, the graph stays paused, and back steps beyond the pictures kept decode from the key frame
// before them. Frame n of these clips starts at n tenths of a second.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "NumberedClip.h"
#include "ShownPicture.h"
#include "VideoTestSupport.h"
#include "support/ClipGraph.h"

namespace {

constexpr REFERENCE_TIME kFrame = kUnitsPerSecond / 10;

struct StepCase {
    const char* name;
    double pauseAt;           // an exact move there first, paused (seconds)
    std::vector<int> steps;   // each 1 or -1
};

const StepCase kStepCases[] = {
    {"forward_three", 4.0, {1, 1, 1}},
    {"back_over_a_key_frame", 10.2, {-1, -1, -1, -1}},
    {"forward_then_back_past_where_it_paused", 7.0, {1, 1, -1, -1, -1, -1, -1}},
    {"back_from_the_start_stays", 0.1, {-1, -1}},
    {"forward_at_the_end_stays", 19.8, {1, 1, 1}},
};

const char* const kStepClips[] = {"numbered-mjpeg.avi", "numbered-msmpeg4v3.avi", "numbered-mpeg4.avi", "numbered-h264.avi",
                                  "numbered-h264hd.avi"};

class WindowStepTest : public VideoTest, public ::testing::WithParamInterface<std::tuple<const char*, StepCase>> {};

TEST_P(WindowStepTest, EachStepShowsTheNextPictureOrTheOneBeforeAndStaysPaused)
{
    const std::string path = Clip(std::get<0>(GetParam()));
    const StepCase& c = std::get<1>(GetParam());
    if (path.find("h264") != std::string::npos) SKIP_UNLESS_MADE(path);
    ASSERT_TRUE(std::filesystem::exists(path)) << "no clip " << path;
    ClipGraph graph(path);
    ASSERT_TRUE(graph.Built());
    ComPtr<IFrameStep> stepping;
    ASSERT_EQ(graph.Control()->QueryInterface(IID_IFrameStep, stepping.PutVoid()), S_OK);
    ASSERT_EQ(graph.Control()->Run(), S_OK);
    ASSERT_EQ(graph.Control()->Pause(), S_OK);
    LONGLONG at = static_cast<LONGLONG>(c.pauseAt * kUnitsPerSecond + 0.5);
    ASSERT_EQ(graph.Seeking()->SetPositions(&at, SEEK_ABSOLUTE | SEEK_EXACT), S_OK);
    LONGLONG expected = at / kFrame * kFrame;
    ASSERT_TRUE(WaitForPicture(graph, expected));
    const LONGLONG last = 199 * kFrame;
    for (size_t i = 0; i < c.steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i) + " from " + std::to_string(expected / kFrame));
        const HRESULT hr = stepping->Step(c.steps[i]);
        const LONGLONG next = expected + c.steps[i] * kFrame;
        if (next < 0 || next > last) {
            EXPECT_EQ(hr, S_FALSE);  // nothing before the first picture, nothing after the last
        } else {
            ASSERT_EQ(hr, S_OK);
            expected = next;
        }
        ASSERT_TRUE(WaitForPicture(graph, expected));
        FILTER_STATE state = State_Stopped;
        graph.Control()->GetState(0, &state);
        EXPECT_EQ(state, State_Paused);
    }
    graph.Control()->Stop();
}

INSTANTIATE_TEST_SUITE_P(Steps, WindowStepTest, ::testing::Combine(::testing::ValuesIn(kStepClips), ::testing::ValuesIn(kStepCases)),
                         [](const auto& info) {
                             return NumberedCaseName(std::get<0>(info.param), std::get<1>(info.param).name);
                         });

}  // namespace
