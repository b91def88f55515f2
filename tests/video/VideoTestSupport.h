#pragma once
// The video tests' fixture: every test ends with the class registry restored, COM balanced and
// every object released.

#include <gtest/gtest.h>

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
