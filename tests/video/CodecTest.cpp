// Every codec in the table reaches the renderer: the right number of frames, each of the clip's one
// colour. The decoder relies on the codec parameters of the file, so no codec is named in it.

#include "video/AviPlayer.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "VideoTestSupport.h"

namespace {

struct CodecCase {
    const char* clip;
    int tolerance;  // per sample, against R 0x33, G 0x66, B 0xCC; lossy codecs and YUV round-trips drift
};

const CodecCase kCodecs[] = {
    {"codec-mjpeg.avi", 6},      {"codec-mjpeg-422.avi", 6},  {"codec-mjpeg-444.avi", 6},  {"codec-mjpeg-lossless.avi", 0},
    {"codec-mpeg4.avi", 6},      {"codec-mpeg4-xvid.avi", 6},
    {"codec-mpeg4-divx.avi", 6}, {"codec-mpeg4-dx50.avi", 6}, {"codec-msmpeg4v2.avi", 6},
    {"codec-msmpeg4v3.avi", 6},  {"codec-wmv1.avi", 6},       {"codec-wmv2.avi", 6},
    {"codec-h263.avi", 6},       {"codec-rawvideo.avi", 0},   {"codec-msvideo1.avi", 8},
    {"codec-cinepak.avi", 12},   {"codec-huffyuv.avi", 4},    {"codec-ffv1.avi", 4},
    {"codec-mpeg1video.avi", 6}, {"codec-mpeg2video.avi", 6}, {"codec-png.avi", 0},
    {"codec-zmbv.avi", 0},       {"codec-utvideo.avi", 4},    {"codec-h264.avi", 6},
};

void PrintTo(const CodecCase& c, std::ostream* os) { *os << c.clip; }

// The frames that reach a recording renderer when the player plays `path`; it shows no message.
std::vector<RecordedFrame> PlayRecorded(const std::string& path)
{
    auto recording = std::make_shared<Recording>();
    UseRecordingRenderer(recording);
    MessageBoxRecorder boxes;
    { AviPlayer player(CString(path.c_str()), true); }
    EXPECT_TRUE(boxes.boxes.empty());
    return recording->Frames();
}

class CodecTest : public VideoTest, public ::testing::WithParamInterface<CodecCase> {};

TEST_P(CodecTest, EveryFrameReachesTheRendererInItsColour)
{
    const std::string path = Clip(GetParam().clip);
    SKIP_UNLESS_MADE(path);
    const std::vector<RecordedFrame> frames = PlayRecorded(path);
    EXPECT_EQ(frames.size(), 5u);
    for (const RecordedFrame& f : frames) {
        EXPECT_NEAR(f.red, 0x33, GetParam().tolerance);
        EXPECT_NEAR(f.green, 0x66, GetParam().tolerance);
        EXPECT_NEAR(f.blue, 0xCC, GetParam().tolerance);
    }
}

INSTANTIATE_TEST_SUITE_P(Codecs, CodecTest, ::testing::ValuesIn(kCodecs), [](const auto& info) {
    std::string name = info.param.clip;
    name = name.substr(6, name.size() - 10);  // between "codec-" and ".avi"
    for (char& c : name) {
        if (c == '-') c = '_';
    }
    return name;
});

// Codecs that reorder frames: the first picture is sent ahead of the decoder, which gives it out
// again later. Each of the ten frames (a grey lighter than the one before) arrives once, in order,
// at its own time.
class ReorderingCodecTest : public VideoTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ReorderingCodecTest, EveryFrameArrivesOnceInOrder)
{
    const std::string path = Clip(GetParam());
    SKIP_UNLESS_MADE(path);
    const std::vector<RecordedFrame> frames = PlayRecorded(path);
    ASSERT_EQ(frames.size(), 10u);
    for (size_t n = 0; n < frames.size(); ++n) {
        const int grey = (16 + 20 * static_cast<int>(n) - 16) * 255 / 219;  // studio-range luma to RGB
        EXPECT_NEAR(frames[n].red, grey, 6) << "frame " << n;
        EXPECT_NEAR(frames[n].green, grey, 6) << "frame " << n;
        EXPECT_EQ(frames[n].start, static_cast<REFERENCE_TIME>(n) * 1000000) << "frame " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Codecs, ReorderingCodecTest, ::testing::ValuesIn(kReorderingClips), ReorderingClipName);

}  // namespace
