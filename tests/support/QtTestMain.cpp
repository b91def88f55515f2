// Tests that show image windows run inside one QApplication, as the program does, on the display
// of the test run (scripts/test.sh starts an Xvfb server for the suite).

#include <gtest/gtest.h>

#include "support/QtTestApplication.h"

int main(int argc, char** argv)
{
    const auto application = MakeTestApplication(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
