// The user-interface tests run inside one QApplication, with the program's own application object,
// as the program does; every test drives real widgets on the display of the test run.

#include <QApplication>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "app/ImageLabApp.h"

namespace {

// The build lists the tests without a display; only a run needs the window system.
bool OnlyListing(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    std::unique_ptr<QApplication> qtApp;
    if (!OnlyListing(argc, argv)) {
        qtApp = std::make_unique<QApplication>(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
    }
    CImageLabApp app;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
