// Seeking in clips that make it hard, as a table: no index, an index that points past the end, a
// file cut short, empty frame slots, a single key frame. The same moves go through each (forward,
// back, past the end, to the start, twenty in a row, back past the start): every move returns,
// every move either brings frames or ends the stream, and within each stretch the frames come in
// order; the fixture then checks that nothing was left behind. Under the sanitizers, the suite runs
// these too.

#include <gtest/gtest.h>

#include <chrono>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "AviBytes.h"
#include "NumberedClip.h"
#include "VideoTestSupport.h"
#include "support/TempDir.h"
#include "support/ClipGraph.h"

namespace {

constexpr REFERENCE_TIME kSecond = kUnitsPerSecond;

// The first move goes to 12 s. Where the file still tells where its key frames are, it lands where
// it would in the whole file: on the key frame of chunk 97 (frame 99, two B-frames late) of the
// numbered MPEG-4 clip, on frame 86 where frames are missing (its key frames are 25 frames of the
// file apart), and past the single key frame of a clip that has one, at the end.
constexpr int kAnywhere = -2;
constexpr int kTheEnd = -1;

struct HostileCase {
    const char* label;
    const char* clip;
    std::function<void(std::string&)> damage;
    int firstLanding;  // the number of the first frame after the first move, kTheEnd, or kAnywhere
};

const HostileCase kHostile[] = {
    {"no index", "numbered-mpeg4.avi", [](std::string& avi) { PutFourcc(avi, ChunkData(avi, "idx1") - 8, "JUNK"); }, 99},
    {"index pointing past the end", "numbered-mpeg4.avi",
     [](std::string& avi) {
         for (size_t entry = ChunkData(avi, "idx1"); entry + kIndexEntrySize <= avi.size(); entry += kIndexEntrySize)
             Put32(avi, entry + kIndexEntryOffset, 0x7FFFFFF0);
     },
     kAnywhere},
    {"second half of the index past the end", "numbered-mpeg4.avi",
     [](std::string& avi) {
         const size_t index = ChunkData(avi, "idx1");
         for (size_t entry = index + (avi.size() - index) / 2 / kIndexEntrySize * kIndexEntrySize;
              entry + kIndexEntrySize <= avi.size(); entry += kIndexEntrySize)
             Put32(avi, entry + kIndexEntryOffset, 0x7FFFFFF0);
     },
     kAnywhere},
    {"cut at three fifths, without its index", "numbered-mpeg4.avi", [](std::string& avi) { avi.resize(avi.size() * 3 / 5); },
     kAnywhere},
    {"empty frame slots", "numbered-gaps.avi", [](std::string&) {}, 86},
    {"one key frame", "numbered-one-key.avi", [](std::string&) {}, kTheEnd},
};

struct Move {
    DWORD flags;
    double seconds;
    int count;  // made one right after the other, without waiting for their frames
};

const Move kMoves[] = {
    {SEEK_ABSOLUTE, 12.0, 1}, {SEEK_RELATIVE, -5.0, 1}, {SEEK_ABSOLUTE, 100.0, 1}, {SEEK_ABSOLUTE, 0.0, 1},
    {SEEK_RELATIVE, 5.0, 1},  {SEEK_RELATIVE, 0.5, 20}, {SEEK_RELATIVE, -60.0, 1}, {SEEK_ABSOLUTE, 8.0, 1},
};

class HostileSeekTest : public VideoTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileSeekTest, EveryMoveReturnsAndBringsFramesInOrderOrTheEnd)
{
    const HostileCase& c = GetParam();
    std::string bytes = ReadFile(Clip(c.clip));
    ASSERT_FALSE(bytes.empty()) << "no clip " << c.clip;
    c.damage(bytes);
    TempDir dir;
    const std::string path = dir.Write("hostile.avi", bytes);
    auto recording = std::make_shared<Recording>();
    recording->holdAfter = 3;
    UseRecordingRenderer(recording);
    auto settled = [&](int segment, int ends) {
        std::unique_lock<std::mutex> hold(recording->lock);
        return recording->changed.wait_for(hold, std::chrono::seconds(20), [&] {
            for (const RecordedFrame& f : recording->frames) {
                if (f.segment == segment) return true;
            }
            return recording->endOfStreams > ends || recording->flushes < segment;
        });
    };
    {
        ClipGraph graph(path);
        ASSERT_FALSE(graph.Failed());
        ASSERT_EQ(graph.Control()->Run(), S_OK);
        ASSERT_TRUE(settled(0, 0));
        for (const Move& move : kMoves) {
            SCOPED_TRACE(std::to_string(move.seconds) + " s, " + std::to_string(move.count) + " time(s)");
            int ends = 0;
            {
                std::lock_guard<std::mutex> hold(recording->lock);
                ends = recording->endOfStreams;
            }
            bool moved = false;
            for (int n = 0; n < move.count; ++n) {
                LONGLONG position = static_cast<LONGLONG>(move.seconds * kSecond);
                moved = SUCCEEDED(graph.Seeking()->SetPositions(&position, move.flags)) || moved;
            }
            int segment = 0;
            {
                std::lock_guard<std::mutex> hold(recording->lock);
                segment = recording->flushes;
            }
            if (moved) EXPECT_TRUE(settled(segment, ends)) << "after the move, neither a frame nor the end came";
            if (&move == &kMoves[0] && c.firstLanding != kAnywhere) {
                int first = kTheEnd;
                for (const RecordedFrame& f : recording->Frames()) {
                    if (f.segment == segment) {
                        first = NumberOf(f);
                        break;
                    }
                }
                EXPECT_EQ(first, c.firstLanding);
            }
        }
        graph.Control()->Stop();
    }
    // In order within every stretch between two moves.
    const std::vector<RecordedFrame> frames = recording->Frames();
    for (size_t i = 1; i < frames.size(); ++i) {
        if (frames[i].segment != frames[i - 1].segment) continue;
        EXPECT_GT(frames[i].start, frames[i - 1].start) << "frame " << i;
        EXPECT_GT(NumberOf(frames[i]), NumberOf(frames[i - 1])) << "frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Clips, HostileSeekTest, ::testing::ValuesIn(kHostile), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.label; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
});

}  // namespace
