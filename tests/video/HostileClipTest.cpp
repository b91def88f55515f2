// Damaged files and files that lie about themselves, as one table. Each ends in its stage message or
// in a playback that delivers what the file still holds, never in a hang, a crash or a reference
// left behind (the fixture checks COM and every object after each case).

#include "video/AviPlayer.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>

#include "AviBytes.h"
#include "VideoTestSupport.h"
#include "support/TempDir.h"

namespace {

void DeclareCodec(std::string& avi, const char* fourcc)
{
    PutFourcc(avi, ChunkData(avi, "strh") + kStreamHandler, fourcc);
    PutFourcc(avi, ChunkData(avi, "strf") + kFormatCompression, fourcc);
}

struct ClipCase {
    const char* label;
    const char* clip;
    std::function<void(std::string&)> damage;
    const char* message;  // the stage message, or null when the clip plays
    // The centre colour of each frame that must arrive, in order: R, G, B as in colours.avi (3 red,
    // 3 green, 3 blue at 10 fps), W for white, written over the frame.
    const char* frames;
    // Frames up to this one arrive at their own times (frame i at i/10 s); later ones in order.
    int timedFrames;
};

const ClipCase kClips[] = {
    {"frame size of 65535 squared", "colours.avi",
     [](std::string& avi) {
         const size_t main = ChunkData(avi, "avih"), format = ChunkData(avi, "strf");
         for (size_t at : {main + kMainWidth, main + kMainHeight, format + kFormatWidth, format + kFormatHeight})
             Put32(avi, at, 65535);
     },
     "Unable to connect AVI decoder filter", "", 0},
    {"billions of declared frames", "colours.avi",
     [](std::string& avi) {
         Put32(avi, ChunkData(avi, "avih") + kMainTotalFrames, 0xFFFFFFFF);
         Put32(avi, ChunkData(avi, "strh") + kStreamLength, 0xFFFFFFFF);
     },
     nullptr, "RRRGGGBBB", 9},
    // libavformat reads the first frame where the stream starts, then follows the index, whose every
    // entry lies past the end: the other frames are not reached (ffmpeg's own tools give the same
    // one frame), and the stream ends.
    {"index pointing past the end", "colours.avi",
     [](std::string& avi) {
         for (size_t entry = ChunkData(avi, "idx1"); entry + kIndexEntrySize <= avi.size(); entry += kIndexEntrySize)
             Put32(avi, entry + kIndexEntryOffset, 0x7FFFFFF0);
     },
     nullptr, "R", 1},
    // The decoder opens for the declared codec and every packet fails to decode: nothing is shown,
    // and the stream still ends.
    {"MJPEG frames declared as H.264", "codec-mjpeg.avi", [](std::string& avi) { DeclareCodec(avi, "H264"); }, nullptr,
     "", 0},
    {"MPEG-4 frames declared as MJPEG", "codec-mpeg4.avi", [](std::string& avi) { DeclareCodec(avi, "MJPG"); }, nullptr,
     "", 0},
    {"raw frames declared as Cinepak", "codec-rawvideo.avi", [](std::string& avi) { DeclareCodec(avi, "CVID"); },
     nullptr, "", 0},
    {"one frame", "one-frame.avi", [](std::string&) {}, nullptr, "R", 1},
    // A cut file plays the frames whose chunks are whole before the cut.
    {"cut in the middle of frame 3", "colours.avi",
     [](std::string& avi) { avi.resize(FrameChunk(avi, 3) + kChunkHeader + 100); }, nullptr, "RRR", 3},
    {"cut inside the last frame, before the index", "colours.avi",
     [](std::string& avi) { avi.resize(FrameChunk(avi, 8) + kChunkHeader + 100); }, nullptr, "RRRGGGBB", 8},
    // Damage stays with the frame it hits: the frames after it still play.
    {"frame 4 written over", "colours.avi",
     [](std::string& avi) { Fill(avi, FrameChunk(avi, 4) + kChunkHeader, Get32(avi, FrameChunk(avi, 4) + 4), '\xff'); },
     nullptr, "RRRGWGBBB", 9},
    {"chunk header of frame 4 written over", "colours.avi",
     [](std::string& avi) { Fill(avi, FrameChunk(avi, 4), kChunkHeader, '\xff'); }, nullptr, "RRRGGBBB", 4},
};

void PrintTo(const ClipCase& c, std::ostream* out) { *out << c.label; }

class HostileClipTest : public VideoTest, public ::testing::WithParamInterface<ClipCase> {};

void ExpectColour(const RecordedFrame& frame, char colour)
{
    const int red = colour == 'R' || colour == 'W' ? 255 : 0;
    const int green = colour == 'G' || colour == 'W' ? 255 : 0;
    const int blue = colour == 'B' || colour == 'W' ? 255 : 0;
    EXPECT_EQ(frame.red, red);
    EXPECT_EQ(frame.green, green);
    EXPECT_EQ(frame.blue, blue);
}

TEST_P(HostileClipTest, EndsInItsMessageOrPlaysWhatTheFileHolds)
{
    const ClipCase& c = GetParam();
    std::string bytes = ReadFile(Clip(c.clip));
    c.damage(bytes);
    auto recording = std::make_shared<Recording>();
    UseRecordingRenderer(recording);
    MessageBoxRecorder boxes;
    TempDir dir;
    {
        AviPlayer player(CString(dir.Write("hostile.avi", bytes).c_str()), true);
        player.GetFilterNames();
    }
    if (c.message) {
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, c.message);
    } else {
        EXPECT_TRUE(boxes.boxes.empty());
        EXPECT_EQ(recording->endOfStreams, 1);
    }
    const std::vector<RecordedFrame> frames = recording->Frames();
    const std::string expected = c.frames;
    ASSERT_EQ(frames.size(), expected.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        ExpectColour(frames[i], expected[i]);
        if (static_cast<int>(i) < c.timedFrames) {
            EXPECT_EQ(frames[i].start, static_cast<REFERENCE_TIME>(i) * 1000000);
        }
        if (i > 0) {
            EXPECT_GT(frames[i].start, frames[i - 1].start);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Clips, HostileClipTest, ::testing::ValuesIn(kClips), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.label; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
});

}  // namespace
