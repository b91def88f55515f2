// The check made before Qt starts: a missing or unreachable display is told, not crashed into.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "platform/start/DisplayCheck.h"

namespace {

// Gives one environment variable a value, or removes it when `value` is null, for as long as the
// object lives. The environment belongs to the whole process, so the destructor must restore it
// for the tests that follow.
class Environment {
public:
    Environment(const char* name, const char* value) : m_name(name)
    {
        // Copied into a string, because setenv or unsetenv below may invalidate the pointer that
        // getenv returned. An empty m_old records that the variable was absent.
        if (const char* old = std::getenv(name)) m_old = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~Environment()
    {
        if (m_old) {
            setenv(m_name, m_old->c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }

private:
    // Kept as a pointer and used again in the destructor, so the name must outlive the object; the
    // literals passed here do.
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(DisplayCheck, TellsWhyThereIsNoDisplay)
{
    struct Case { const char* platform; const char* display; const char* wayland; bool reachable; const char* says; };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, false, "DISPLAY is not set"},
        {"xcb", "", nullptr, false, "DISPLAY is not set"},
        {nullptr, ":4097", nullptr, false, "cannot connect"},
        {"wayland", nullptr, nullptr, false, "WAYLAND_DISPLAY"},
        {"offscreen", nullptr, nullptr, true, ""},
        {"minimal:enable_fonts", nullptr, nullptr, true, ""},
    };
    for (const Case& c : cases) {
        // The three guards go at the end of each turn, so every case starts from the run's own
        // environment.
        const Environment platform("QT_QPA_PLATFORM", c.platform);
        const Environment display("DISPLAY", c.display);
        const Environment wayland("WAYLAND_DISPLAY", c.wayland);
        std::string reason;
        EXPECT_EQ(CanReachDisplay(&reason), c.reachable) << (c.platform ? c.platform : "(default)");
        EXPECT_NE(reason.find(c.says), std::string::npos) << reason;
    }
}

TEST(DisplayCheck, TheTestsOwnDisplayAnswers)
{
    // Only the platform choice is cleared; DISPLAY stays as the run set it, so this test needs a
    // live display.
    const Environment platform("QT_QPA_PLATFORM", nullptr);
    std::string reason;
    EXPECT_TRUE(CanReachDisplay(&reason)) << reason;
}

}  // namespace

// The library holds the program's main, which a test program's own must come before.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
