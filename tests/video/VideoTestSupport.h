#pragma once
// The video tests' fixture: every test ends with the class registry restored, COM balanced and
// every object released.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "VideoFixtures.h"
#include "support/MessageBoxRecorder.h"

class VideoTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        std::string why;
        EXPECT_TRUE(ResetAndCheckCom(&why)) << why;
    }
};

// Clips of the codecs that reorder frames (B-frames): ten frames at 10 fps, each a grey lighter
// than the one before. scripts/make-clips.sh makes the H.264 one only where ffmpeg has x264.
inline constexpr const char* kReorderingClips[] = {"reorder-h264.avi", "reorder-mpeg4.avi", "reorder-mpeg2video.avi"};

// A test's name for one of them: the codec, between "reorder-" and ".avi".
inline std::string ReorderingClipName(const ::testing::TestParamInfo<const char*>& info)
{
    const std::string name = info.param;
    return name.substr(8, name.size() - 12);
}

// Skips the test when the clip at `path` could not be made here.
#define SKIP_UNLESS_MADE(path) \
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "this ffmpeg has no encoder for " << (path)
