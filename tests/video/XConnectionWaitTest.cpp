// The display thread's wait on the X connection: it ends for a wake from another thread, for an
// event on the connection and for one Xlib already read, it asks SDL to read the connection only
// when there is something to read, and at least once a second regardless.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/media/display/XConnectionWait.h"

// Last: Xlib's macros (None, Bool, Status...) clash with GoogleTest's names.
#include <X11/Xlib.h>

namespace {

using Clock = std::chrono::steady_clock;

class XConnectionWaitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_display = XOpenDisplay(nullptr);
        ASSERT_NE(m_display, nullptr) << "no X display";
        ASSERT_TRUE(m_wait.Usable());
        // The first wait reads: nothing was read before it.
        EXPECT_TRUE(m_wait.Wait(m_display, 0));
    }
    void TearDown() override
    {
        if (m_display) XCloseDisplay(m_display);
    }

    // A window whose mapping the server reports on the connection.
    void MapWindowReported()
    {
        const unsigned long window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 10, 10, 0, 0, 0);
        XSelectInput(m_display, window, StructureNotifyMask);
        XMapWindow(m_display, window);
        XSync(m_display, False);  // the notice is on its way, or read already
    }

    Display* m_display = nullptr;
    XConnectionWait m_wait;
};

TEST_F(XConnectionWaitTest, NothingToReadBeforeTheTimeout)
{
    EXPECT_FALSE(m_wait.Wait(m_display, 20));
}

TEST_F(XConnectionWaitTest, AWakeFromAnotherThreadEndsTheWaitWithNothingToRead)
{
    std::thread waker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        m_wait.Wake();
    });
    // Without the wake this would end after a second, with a read.
    EXPECT_FALSE(m_wait.Wait(m_display, 60000));
    waker.join();
}

TEST_F(XConnectionWaitTest, AWakeBeforeTheWaitIsNotLost)
{
    m_wait.Wake();
    EXPECT_FALSE(m_wait.Wait(m_display, 60000));
}

TEST_F(XConnectionWaitTest, AnEventOnTheConnectionIsToRead)
{
    MapWindowReported();
    // XSync may have read the event into Xlib's queue, or left it on the connection: both count.
    const auto start = Clock::now();
    EXPECT_TRUE(m_wait.Wait(m_display, 60000));
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(900)) << "ended by the once-a-second read, not the event";
}

TEST_F(XConnectionWaitTest, AnEventXlibHoldsAlreadyIsToReadWithoutWaiting)
{
    MapWindowReported();
    XEvent event;
    XPeekEvent(m_display, &event);  // now in Xlib's queue, off the connection
    ASSERT_GT(XEventsQueued(m_display, QueuedAlready), 0);
    const auto start = Clock::now();
    EXPECT_TRUE(m_wait.Wait(m_display, 60000));
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(900)) << "ended by the once-a-second read, not the event";
}

TEST_F(XConnectionWaitTest, ReadsAtLeastOnceASecond)
{
    const auto start = Clock::now();
    bool read = false;
    while (!read && Clock::now() - start < std::chrono::seconds(10)) read = m_wait.Wait(m_display, 60000);
    EXPECT_TRUE(read);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(900));
}

}  // namespace
