// Seeking through the graph, as a table: clips whose every frame carries its number, played into a
// renderer that holds frames as a full queue does, moved by the graph's IMediaSeeking; after each
// move the numbers of the frames that arrive are read back. They must start at the key frame the
// move calls for (the last one at or before the target; for a move forward, never one at or before
// the picture that was shown, and the end of the stream when there is none) and go on in order.
// The key frames are the clip's own: those the file marks, each with the number of the frame
// libavcodec decodes from it on its own. Times are the container's: AVI has no other, and in a
// stream with B-frames a key frame's picture comes a frame or two after its chunk's place.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "NumberedClip.h"
#include "VideoTestSupport.h"
#include "support/ClipGraph.h"

namespace {

constexpr REFERENCE_TIME kSecond = kUnitsPerSecond;
constexpr int kFramesPerSecond = 10;
constexpr int kClipFrames = 200;
// Frames the renderer takes before it holds the stream, at the start and after each move.
constexpr size_t kHeld = 3;

struct Move {
    DWORD flags;
    double seconds;  // the target (SEEK_ABSOLUTE) or the move (SEEK_RELATIVE)
};

struct SeekCase {
    const char* name;
    std::vector<Move> moves;
};

const SeekCase kCases[] = {
    {"forward_to_a_time_between_key_frames", {{SEEK_ABSOLUTE, 7.3}}},
    {"forward_to_a_key_frame", {{SEEK_ABSOLUTE, 10.0}}},
    {"back_to_the_start", {{SEEK_ABSOLUTE, 12.0}, {SEEK_ABSOLUTE, 0.0}}},
    {"back_by_five_seconds", {{SEEK_ABSOLUTE, 15.5}, {SEEK_RELATIVE, -5.0}}},
    {"back_past_the_start", {{SEEK_ABSOLUTE, 3.0}, {SEEK_RELATIVE, -60.0}}},
    {"forward_by_five_seconds", {{SEEK_ABSOLUTE, 4.0}, {SEEK_RELATIVE, 5.0}}},
    // The key frame before the target is the one shown: the next one is taken.
    {"forward_by_less_than_a_key_frame_apart", {{SEEK_ABSOLUTE, 5.1}, {SEEK_RELATIVE, 0.5}}},
    {"forward_past_the_end", {{SEEK_ABSOLUTE, 2.0}, {SEEK_ABSOLUTE, 100.0}}},
    {"forward_with_no_key_frame_ahead", {{SEEK_ABSOLUTE, 19.0}, {SEEK_RELATIVE, 60.0}}},
    {"back_after_the_end", {{SEEK_ABSOLUTE, 19.0}, {SEEK_RELATIVE, 60.0}, {SEEK_ABSOLUTE, 8.0}}},
    {"twenty_moves_forward",
     std::vector<Move>(20, Move{SEEK_RELATIVE, 0.5})},
    {"back_and_forth",
     {{SEEK_RELATIVE, 5.0}, {SEEK_RELATIVE, -5.0}, {SEEK_RELATIVE, 5.0}, {SEEK_RELATIVE, 60.0}, {SEEK_RELATIVE, -60.0}}},
};

const char* const kClips[] = {"numbered-mjpeg.avi", "numbered-huffyuv.avi", "numbered-msmpeg4v3.avi",
                              "numbered-mpeg4.avi", "numbered-mpeg2video.avi", "numbered-h264.avi"};

using KeyFrames = std::map<std::int64_t, int>;

class SeekTest : public VideoTest, public ::testing::WithParamInterface<std::tuple<const char*, SeekCase>> {
protected:
    // Waits until segment `segment` holds `count` frames, or the stream ended more than `ends`
    // times; false after a generous bound (the test then fails: a seek must never hang).
    bool WaitFor(int segment, size_t count, int ends)
    {
        std::unique_lock<std::mutex> hold(m_recording->lock);
        return m_recording->changed.wait_for(hold, std::chrono::seconds(20), [&] {
            size_t n = 0;
            for (const RecordedFrame& f : m_recording->frames) n += f.segment == segment ? 1 : 0;
            return n >= count || m_recording->endOfStreams > ends;
        });
    }

    int EndsSoFar()
    {
        std::lock_guard<std::mutex> hold(m_recording->lock);
        return m_recording->endOfStreams;
    }

    std::vector<int> NumbersOf(int segment)
    {
        std::vector<int> numbers;
        for (const RecordedFrame& f : m_recording->Frames()) {
            if (f.segment == segment) numbers.push_back(NumberOf(f));
        }
        return numbers;
    }

    std::shared_ptr<Recording> m_recording = std::make_shared<Recording>();
};

TEST_P(SeekTest, LandsOnTheKeyFrameTheMoveCallsForAndPlaysOnInOrder)
{
    const std::string path = Clip(std::get<0>(GetParam()));
    const SeekCase& c = std::get<1>(GetParam());
    // Only the H.264 clip depends on the encoder ffmpeg was built with; any other missing is a fault.
    if (path.find("h264") != std::string::npos) SKIP_UNLESS_MADE(path);
    ASSERT_TRUE(std::filesystem::exists(path)) << "no clip " << path;
    const KeyFrames keys = KeyFramesOf(path);
    ASSERT_FALSE(keys.empty()) << "libavcodec decodes no key frame of " << path;
    m_recording->holdAfter = kHeld;
    UseRecordingRenderer(m_recording);
    {
        ClipGraph graph(path);
        ASSERT_FALSE(graph.Failed());
        ASSERT_NE(graph.Seeking(), nullptr);
        LONGLONG duration = 0;
        ASSERT_EQ(graph.Seeking()->GetDuration(&duration), S_OK);
        EXPECT_EQ(duration, kClipFrames * kSecond / kFramesPerSecond);
        ASSERT_EQ(graph.Control()->Run(), S_OK);
        ASSERT_TRUE(WaitFor(0, kHeld, 0));
        for (size_t i = 0; i < c.moves.size(); ++i) {
            const Move& move = c.moves[i];
            SCOPED_TRACE("move " + std::to_string(i));
            const std::vector<RecordedFrame> before = m_recording->Frames();
            const int ends = EndsSoFar();
            ASSERT_FALSE(before.empty());
            // The renderer's position: the time of the last frame it took.
            const std::int64_t shown = before.back().start / (kSecond / kFramesPerSecond);
            const std::int64_t moveTenths = static_cast<std::int64_t>(move.seconds * kFramesPerSecond + (move.seconds < 0 ? -0.5 : 0.5));
            const std::int64_t target = move.flags == SEEK_RELATIVE ? shown + moveTenths : moveTenths;
            const auto landing = ExpectedLanding(keys, shown, target);
            LONGLONG position = static_cast<LONGLONG>(move.seconds * kSecond);
            ASSERT_EQ(graph.Seeking()->SetPositions(&position, move.flags), S_OK);
            const int segment = static_cast<int>(i) + 1;
            if (landing == keys.end()) {
                ASSERT_TRUE(WaitFor(segment, 1, ends)) << "the stream neither ended nor went on";
                EXPECT_TRUE(NumbersOf(segment).empty()) << "a frame arrived after a move past the last key frame";
                continue;
            }
            const int expected = landing->second;
            EXPECT_EQ(position, landing->first * kSecond / kFramesPerSecond);
            const size_t left = static_cast<size_t>(kClipFrames - expected);
            ASSERT_TRUE(WaitFor(segment, std::min(kHeld, left), ends));
            const std::vector<int> numbers = NumbersOf(segment);
            ASSERT_FALSE(numbers.empty());
            // Every frame recorded, as number@hundredths-of-a-second/segment, to tell a wrong landing from
            // a stale frame.
            std::string recorded;
            for (const RecordedFrame& f : m_recording->Frames()) {
                recorded += " " + std::to_string(NumberOf(f)) + "@" + std::to_string(f.start / 100000) + "/" +
                            std::to_string(f.segment);
            }
            EXPECT_EQ(numbers[0], expected) << "from frame " << shown << " to frame " << target << recorded;
            for (size_t n = 1; n < numbers.size(); ++n) EXPECT_EQ(numbers[n], numbers[0] + static_cast<int>(n));
            // Each picture at its own time, the key frame's too (the position box gives its number
            // from it): picture n starts at n tenths of a second, wherever its chunk lies.
            for (const RecordedFrame& f : m_recording->Frames()) {
                if (f.segment == segment) EXPECT_EQ(f.start, NumberOf(f) * (kSecond / kFramesPerSecond)) << recorded;
            }
            // A landing this close to the end plays the clip out: its end comes in its own time, and
            // would otherwise be taken for the end of the next move.
            if (left <= kHeld) ASSERT_TRUE(WaitFor(segment, std::numeric_limits<size_t>::max(), ends)) << "the clip did not end";
        }
        graph.Control()->Stop();
    }
}

INSTANTIATE_TEST_SUITE_P(Clips, SeekTest, ::testing::Combine(::testing::ValuesIn(kClips), ::testing::ValuesIn(kCases)),
                         [](const auto& info) {
                             return NumberedCaseName(std::get<0>(info.param), std::get<1>(info.param).name);
                         });

}  // namespace
