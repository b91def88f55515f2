// The user-interface tests run inside one QApplication, with the program's own application object,
// as the program does; every test drives real widgets on the display of the test run.

#include <gtest/gtest.h>

#include "app/ImageLabApp.h"
#include "support/QtTestApplication.h"

int main(int argc, char** argv)
{
    const auto qtApp = MakeTestApplication(argc, argv);
    CImageLabApp app;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
