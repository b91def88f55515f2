// Files that lie about themselves. Each ends in a stage message or a correct playback, never in a
// hang, a crash or a reference left behind (the fixture checks COM and every object after each).

#include "video/AviPlayer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "VideoTestSupport.h"
#include "support/TempDir.h"

namespace {

// The data of the first chunk `fourcc` of an AVI file, by offset from the chunk's data.
size_t ChunkData(const std::string& avi, const char* fourcc)
{
    const size_t at = avi.find(fourcc);
    EXPECT_NE(at, std::string::npos) << fourcc;
    return at + 8;
}

void Put32(std::string& bytes, size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

void PutFourcc(std::string& bytes, size_t at, const char* fourcc)
{
    std::memcpy(&bytes[at], fourcc, 4);
}

// Offsets within the chunks, from the AVI file format: the main header (avih), the stream header
// (strh), the video format (strf, a bitmap info header) and the legacy index (idx1).
constexpr size_t kMainTotalFrames = 16, kMainWidth = 32, kMainHeight = 36;
constexpr size_t kStreamHandler = 4, kStreamLength = 32;
constexpr size_t kFormatWidth = 4, kFormatHeight = 8, kFormatCompression = 16;
constexpr size_t kIndexEntryOffset = 8, kIndexEntrySize = 16;

class HostileClipTest : public VideoTest {
protected:
    // Plays `bytes` as a clip on the recording renderer; returns the messages shown.
    std::vector<ShownBox> Play(const std::string& bytes)
    {
        recording->frames.clear();
        recording->endOfStreams = 0;
        boxes.boxes.clear();
        AviPlayer player(CString(dir.Write("hostile.avi", bytes).c_str()), true);
        player.GetFilterNames();
        return boxes.boxes;
    }

    void SetUp() override { UseRecordingRenderer(recording); }

    std::shared_ptr<Recording> recording = std::make_shared<Recording>();
    MessageBoxRecorder boxes;
    TempDir dir;
};

TEST_F(HostileClipTest, FrameSizeOf65535SquaredIsRefusedByTheDecoder)
{
    std::string avi = ReadFile(Clip("colours.avi"));
    const size_t main = ChunkData(avi, "avih"), format = ChunkData(avi, "strf");
    for (size_t at : {main + kMainWidth, main + kMainHeight, format + kFormatWidth, format + kFormatHeight})
        Put32(avi, at, 65535);
    const std::vector<ShownBox> shown = Play(avi);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Unable to connect AVI decoder filter");
    EXPECT_TRUE(recording->Frames().empty());
}

TEST_F(HostileClipTest, BillionsOfDeclaredFramesPlayTheFramesThereAre)
{
    std::string avi = ReadFile(Clip("colours.avi"));
    Put32(avi, ChunkData(avi, "avih") + kMainTotalFrames, 0xFFFFFFFF);
    Put32(avi, ChunkData(avi, "strh") + kStreamLength, 0xFFFFFFFF);
    EXPECT_TRUE(Play(avi).empty());
    EXPECT_EQ(recording->Frames().size(), 9u);
    EXPECT_EQ(recording->endOfStreams, 1);
}

TEST_F(HostileClipTest, IndexPointingPastTheEndEndsPlayback)
{
    std::string avi = ReadFile(Clip("colours.avi"));
    const size_t index = ChunkData(avi, "idx1");
    for (size_t entry = index; entry + kIndexEntrySize <= avi.size(); entry += kIndexEntrySize)
        Put32(avi, entry + kIndexEntryOffset, 0x7FFFFFF0);
    EXPECT_TRUE(Play(avi).empty());
    EXPECT_LE(recording->Frames().size(), 9u);
    EXPECT_EQ(recording->endOfStreams, 1);
}

TEST_F(HostileClipTest, CodecThatDoesNotMatchTheDataEndsPlayback)
{
    // MJPEG frames declared as H.264, MPEG-4 frames declared as MJPEG: the decoder opens, every
    // packet fails to decode, and the stream still ends.
    const struct {
        const char* clip;
        const char* declared;
    } cases[] = {{"codec-mjpeg.avi", "H264"}, {"codec-mpeg4.avi", "MJPG"}, {"codec-rawvideo.avi", "CVID"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clip);
        std::string avi = ReadFile(Clip(c.clip));
        PutFourcc(avi, ChunkData(avi, "strh") + kStreamHandler, c.declared);
        PutFourcc(avi, ChunkData(avi, "strf") + kFormatCompression, c.declared);
        EXPECT_TRUE(Play(avi).empty());
        EXPECT_LE(recording->Frames().size(), 5u);
        EXPECT_EQ(recording->endOfStreams, 1);
    }
}

TEST_F(HostileClipTest, OneFramePlaysThatFrame)
{
    EXPECT_TRUE(Play(ReadFile(Clip("one-frame.avi"))).empty());
    const std::vector<RecordedFrame> frames = recording->Frames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].red, 255);
    EXPECT_EQ(recording->endOfStreams, 1);
}

}  // namespace
