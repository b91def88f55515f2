// Exact moves through the graph, as a table on every numbered clip (B-frames among them): after
// each move the first picture to show must be the one at the target (the last one starting at or
// before it), the pictures after it follow in order, and everything decoded on the way there came
// as preroll, from a key frame at or before the target, in order, never to be shown.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "NumberedClip.h"
#include "VideoTestSupport.h"
#include "support/ClipGraph.h"

namespace {

constexpr int kFramesPerSecond = 10;
constexpr int kLastFrame = 199;
constexpr size_t kHeld = 3;

struct ExactMove {
    DWORD flags;
    double seconds;
};

struct ExactCase {
    const char* name;
    std::vector<ExactMove> moves;
};

constexpr DWORD kTo = SEEK_ABSOLUTE | SEEK_EXACT;
constexpr DWORD kBy = SEEK_RELATIVE | SEEK_EXACT;

const ExactCase kCases[] = {
    {"to_a_time_between_key_frames", {{kTo, 7.3}}},
    {"to_a_key_frame", {{kTo, 10.0}}},
    {"to_the_frame_before_a_key_frame", {{kTo, 9.9}}},
    {"to_a_time_inside_a_frame", {{kTo, 4.46}}},
    {"forward_one_second", {{kTo, 3.0}, {kBy, 1.0}}},
    {"back_one_second", {{kTo, 12.4}, {kBy, -1.0}}},
    {"forward_five_seconds", {{kTo, 3.2}, {kBy, 5.0}}},
    {"back_five_seconds_past_the_start", {{kTo, 3.2}, {kBy, -5.0}}},
    // The frame before the one on screen, as a step back does it.
    {"step_back_across_a_key_frame", {{kTo, 10.0}, {kBy, -0.0000001}}},
    {"past_the_end_lands_on_the_last", {{kTo, 100.0}}},
    {"ten_in_a_row", std::vector<ExactMove>(10, ExactMove{kBy, 1.3})},
};

const char* const kClips[] = {"numbered-mjpeg.avi",      "numbered-huffyuv.avi", "numbered-ffv1.avi",
                              "numbered-utvideo.avi",    "numbered-msmpeg4v3.avi", "numbered-wmv2.avi",
                              "numbered-msvideo1.avi",   "numbered-cinepak.avi", "numbered-zmbv.avi",
                              "numbered-mpeg4.avi",      "numbered-mpeg1video.avi", "numbered-mpeg2video.avi",
                              "numbered-h264.avi",       "numbered-h264hd.avi"};

class ExactMoveTest : public VideoTest, public ::testing::WithParamInterface<std::tuple<const char*, ExactCase>> {
protected:
    // Waits until segment `segment` shows `count` pictures or the stream ended more than `ends`
    // times; false after a generous bound.
    bool WaitFor(int segment, size_t count, int ends)
    {
        std::unique_lock<std::mutex> hold(m_recording->lock);
        return m_recording->changed.wait_for(hold, std::chrono::seconds(20), [&] {
            size_t n = 0;
            for (const RecordedFrame& f : m_recording->frames) n += f.segment == segment && !f.preroll ? 1 : 0;
            return n >= count || m_recording->endOfStreams > ends;
        });
    }

    std::shared_ptr<Recording> m_recording = std::make_shared<Recording>();
};

TEST_P(ExactMoveTest, ShowsThePictureAtTheTargetAndNothingBeforeIt)
{
    const std::string path = Clip(std::get<0>(GetParam()));
    const ExactCase& c = std::get<1>(GetParam());
    if (path.find("h264") != std::string::npos) SKIP_UNLESS_MADE(path);
    ASSERT_TRUE(std::filesystem::exists(path)) << "no clip " << path;
    m_recording->holdAfter = kHeld;
    UseRecordingRenderer(m_recording);
    ClipGraph graph(path);
    ASSERT_FALSE(graph.Failed());
    ASSERT_EQ(graph.Control()->Run(), S_OK);
    ASSERT_TRUE(WaitFor(0, kHeld, 0));
    // The picture on screen, by number: the last one shown (taken, not preroll).
    int shown = -1;
    for (const RecordedFrame& f : m_recording->Frames()) {
        if (!f.preroll) shown = NumberOf(f);
    }
    for (size_t i = 0; i < c.moves.size(); ++i) {
        SCOPED_TRACE("move " + std::to_string(i));
        const ExactMove& move = c.moves[i];
        const int ends = [&] {
            std::lock_guard<std::mutex> hold(m_recording->lock);
            return m_recording->endOfStreams;
        }();
        const REFERENCE_TIME amount = static_cast<REFERENCE_TIME>(move.seconds * kUnitsPerSecond + (move.seconds < 0 ? -0.5 : 0.5));
        // Frame n starts at n tenths of a second: the picture at time t is floor(10 t).
        const REFERENCE_TIME target = (move.flags & SEEK_RELATIVE) ? shown * kUnitsPerSecond / kFramesPerSecond + amount : amount;
        const int expected = std::min<int>(static_cast<int>(std::max<REFERENCE_TIME>(target, 0) * kFramesPerSecond / kUnitsPerSecond), kLastFrame);
        LONGLONG position = amount;
        ASSERT_EQ(graph.Seeking()->SetPositions(&position, move.flags), S_OK);
        const int segment = static_cast<int>(i) + 1;
        ASSERT_TRUE(WaitFor(segment, std::min<size_t>(kHeld, kLastFrame + 1 - expected), ends));
        std::vector<int> pictures, preroll;
        std::string recorded;
        for (const RecordedFrame& f : m_recording->Frames()) {
            if (f.segment != segment) continue;
            (f.preroll ? preroll : pictures).push_back(NumberOf(f));
            recorded += " " + std::to_string(NumberOf(f)) + (f.preroll ? "p" : "");
        }
        ASSERT_FALSE(pictures.empty()) << recorded;
        EXPECT_EQ(pictures[0], expected) << "from " << shown << recorded;
        for (size_t n = 1; n < pictures.size(); ++n) EXPECT_EQ(pictures[n], pictures[0] + static_cast<int>(n)) << recorded;
        for (size_t n = 0; n < preroll.size(); ++n) {
            EXPECT_LT(preroll[n], expected) << recorded;
            if (n > 0) EXPECT_EQ(preroll[n], preroll[n - 1] + 1) << recorded;
        }
        if (!preroll.empty()) EXPECT_EQ(preroll.back() + 1, expected) << recorded;
        shown = pictures.back();
        // Landed on the last pictures, the clip plays out and ends in its own time: wait for it.
        if (expected + static_cast<int>(kHeld) > kLastFrame) {
            std::unique_lock<std::mutex> hold(m_recording->lock);
            ASSERT_TRUE(m_recording->changed.wait_for(hold, std::chrono::seconds(20), [&] { return m_recording->endOfStreams > ends; }));
        }
    }
    graph.Control()->Stop();
}

INSTANTIATE_TEST_SUITE_P(Clips, ExactMoveTest, ::testing::Combine(::testing::ValuesIn(kClips), ::testing::ValuesIn(kCases)),
                         [](const auto& info) {
                             return NumberedCaseName(std::get<0>(info.param), std::get<1>(info.param).name);
                         });

}  // namespace
