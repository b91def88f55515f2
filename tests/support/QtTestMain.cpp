// Tests that show image windows run inside one QApplication, as the program does, on the display
// of the test run (scripts/test.sh starts an Xvfb server for the suite).

#include <QApplication>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// The build lists the tests without a display; only a run makes windows.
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
    std::unique_ptr<QApplication> app;
    if (!OnlyListing(argc, argv)) {
        app = std::make_unique<QApplication>(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
