// MessageBoxA without a user interface: the default presenter must not lose the text, nor wait.

#include "platform/win/MessageBox.h"

#include <gtest/gtest.h>

#include "support/MessageBoxRecorder.h"

namespace {

TEST(MessageBox, WithoutPresenterTheTextGoesToStandardErrorAndOkComesBack)
{
    ::testing::internal::CaptureStderr();
    // Needs no presenter registered at this moment; the fallback writes caption, colon, text and a
    // newline.
    const int answer = MessageBoxA(nullptr, "Unable to create source filter", "Error", MB_ICONINFORMATION);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error: Unable to create source filter\n");
    EXPECT_EQ(answer, IDOK);
}

TEST(MessageBox, PresentersNestAndGiveBackWhatTheyReplaced)
{
    // Each recorder remembers the presenter it replaces and puts it back when destroyed, so
    // recorders must end in reverse order of creation, which the inner scope ensures.
    MessageBoxRecorder outer;
    {
        MessageBoxRecorder inner;
        MessageBoxA(nullptr, "one", "Error", MB_OK);
        EXPECT_EQ(inner.boxes.size(), 1u);
    }
    MessageBoxA(nullptr, "two", "Error", MB_OK);
    // Asserted, since the next line indexes the vector.
    ASSERT_EQ(outer.boxes.size(), 1u);
    EXPECT_EQ(outer.boxes[0].text, "two");
}

}  // namespace
