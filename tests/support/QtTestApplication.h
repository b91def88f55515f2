#pragma once
// The one QApplication of a test program whose tests drive real widgets, on the display of the test
// run. The build lists the tests without a display, so listing makes none.

#include <QApplication>

#include <cstring>
#include <memory>

inline std::unique_ptr<QApplication> MakeTestApplication(int& argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0) return nullptr;
    }
    auto application = std::make_unique<QApplication>(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    return application;
}
