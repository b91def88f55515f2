// FFmpeg's messages about a damaged clip: none by default, back at the level MORVANE_AV_LOG names.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

#include "VideoTestSupport.h"
#include "platform/media/decoding/LibavLog.h"
#include "support/TempDir.h"
#include "video/AviPlayer.h"

namespace {

// An MPEG-4 clip whose every frame is scrambled after its first bytes: the decoder finds each one
// damaged ("header damaged", "Error at MB", ...).
std::string WriteDamagedClip(const TempDir& dir)
{
    std::string avi = ReadFile(Clip("codec-mpeg4.avi"));
    constexpr size_t kChunkHeader = 8, kKept = 8;
    const size_t index = avi.rfind("idx1");  // whose entries name the chunks again
    int frames = 0;
    for (size_t chunk = avi.find("00dc"); chunk < index; chunk = avi.find("00dc", chunk + kChunkHeader)) {
        size_t size = 0;
        for (int i = 0; i < 4; ++i) size |= size_t(static_cast<unsigned char>(avi[chunk + 4 + i])) << (8 * i);
        for (size_t at = chunk + kChunkHeader + kKept; at < chunk + kChunkHeader + size && at < avi.size(); ++at)
            avi[at] = static_cast<char>(avi[at] ^ 0x5A);
        ++frames;
    }
    EXPECT_GT(frames, 0);
    return dir.Write("damaged.avi", avi);
}

// What reaches stderr while the player plays `path` to its end.
std::string StderrOfPlaying(const std::string& path)
{
    UseRecordingRenderer(std::make_shared<Recording>());
    MessageBoxRecorder boxes;
    testing::internal::CaptureStderr();
    {
        AviPlayer player(CString(path.c_str()), true);
    }
    return testing::internal::GetCapturedStderr();
}

class LibavLogTest : public VideoTest {
protected:
    void TearDown() override
    {
        unsetenv("MORVANE_AV_LOG");
        RouteLibavLog();
        VideoTest::TearDown();
    }

    TempDir m_dir;
};

TEST_F(LibavLogTest, QuietByDefault)
{
    if (std::getenv("MORVANE_AV_LOG")) GTEST_SKIP() << "MORVANE_AV_LOG is set where the tests run";
    // Nothing is routed here: what the media layer did as it started holds.
    EXPECT_EQ(StderrOfPlaying(WriteDamagedClip(m_dir)), "");
}

struct Setting {
    const char* value;
    bool heard;  // FFmpeg's messages about the damage reach stderr
};

void PrintTo(const Setting& setting, std::ostream* out) { *out << "MORVANE_AV_LOG=" << setting.value; }

class LibavLogLevelTest : public LibavLogTest, public ::testing::WithParamInterface<Setting> {};

TEST_P(LibavLogLevelTest, TheVariableChoosesWhatIsHeard)
{
    setenv("MORVANE_AV_LOG", GetParam().value, 1);
    RouteLibavLog();
    const std::string heard = StderrOfPlaying(WriteDamagedClip(m_dir));
    if (GetParam().heard) {
        EXPECT_NE(heard.find("[mpeg4 @ "), std::string::npos) << heard;
        EXPECT_NE(heard.find("damaged"), std::string::npos) << heard;
    } else {
        EXPECT_EQ(heard, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, LibavLogLevelTest,
                         ::testing::Values(Setting{"error", true}, Setting{"debug", true}, Setting{"quiet", false},
                                           Setting{"fatal", false}, Setting{"loud", false}, Setting{"", false}),
                         [](const auto& info) {
                             const std::string value = info.param.value;
                             return value.empty() ? std::string("empty") : value;
                         });

}  // namespace
