// The graph's mailbox without a graph: requests and ends as the renderers' threads post them, and
// the segments that decide which end counts.

#include "platform/media/graph/GraphMailbox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

bool WakesWithin(GraphMailbox& mailbox, int ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    return mailbox.Wait(&deadline);
}

TEST(GraphMailbox, EndsOnceEveryRendererCompletedItsSegment)
{
    GraphMailbox mailbox;
    mailbox.Start(2);
    mailbox.Post(EC_SEGMENT_STARTED, 1, 0);
    mailbox.Post(EC_COMPLETE, 1, 0);
    EXPECT_EQ(mailbox.EndCode(), 0);
    EXPECT_FALSE(WakesWithin(mailbox, 10));
    mailbox.Post(EC_COMPLETE, 1, 0);
    EXPECT_EQ(mailbox.EndCode(), EC_COMPLETE);
    EXPECT_TRUE(WakesWithin(mailbox, 10));
}

// The end of the clip decided just before a move and reported just after it, and the same report
// arriving just before the move's segment began: neither may end the playback the move began.
TEST(GraphMailbox, AnEndOfASegmentAMoveEndedCountsForNothing)
{
    GraphMailbox late;
    late.Start(1);
    late.Post(EC_SEGMENT_STARTED, 1, 0);
    late.Post(EC_SEGMENT_STARTED, 2, 0);
    late.Post(EC_COMPLETE, 1, 0);
    EXPECT_EQ(late.EndCode(), 0);

    GraphMailbox early;
    early.Start(1);
    early.Post(EC_SEGMENT_STARTED, 1, 0);
    early.Post(EC_COMPLETE, 1, 0);
    EXPECT_EQ(early.EndCode(), EC_COMPLETE);
    early.Post(EC_SEGMENT_STARTED, 2, 0);
    EXPECT_EQ(early.EndCode(), 0);
    early.Post(EC_COMPLETE, 2, 0);
    EXPECT_EQ(early.EndCode(), EC_COMPLETE);
}

TEST(GraphMailbox, AUsersAbortOrAFailureStaysWhateverSegmentFollows)
{
    for (long code : {EC_USERABORT, EC_ERRORABORT}) {
        GraphMailbox mailbox;
        mailbox.Start(1);
        mailbox.Post(EC_SEGMENT_STARTED, 1, 0);
        mailbox.Post(code, 0, 0);
        mailbox.Post(EC_SEGMENT_STARTED, 2, 0);
        EXPECT_EQ(mailbox.EndCode(), code);
    }
}

TEST(GraphMailbox, RequestsMergeUntilTakenAndWakeTheOwner)
{
    GraphMailbox mailbox;
    mailbox.Start(1);
    std::thread poster([&] {
        mailbox.Post(EC_PAUSE_TOGGLE_REQUESTED, 0, 0);
        mailbox.Post(EC_SEEK_REQUESTED, 5, SEEK_RELATIVE);
        mailbox.Post(EC_SEEK_REQUESTED, 5, SEEK_RELATIVE);
        mailbox.Post(EC_STEP_REQUESTED, -1, 0);
    });
    poster.join();
    ASSERT_TRUE(WakesWithin(mailbox, 1000));
    const GraphMailbox::Requests asked = mailbox.Take();
    EXPECT_TRUE(asked.toggle);
    ASSERT_TRUE(asked.seek.Pending());
    EXPECT_EQ(asked.seek.Amount(), 10);
    EXPECT_EQ(asked.steps, -1);
    EXPECT_FALSE(mailbox.Take().Any());
    // Two asks to pause or resume cancel out.
    mailbox.Post(EC_PAUSE_TOGGLE_REQUESTED, 0, 0);
    mailbox.Post(EC_PAUSE_TOGGLE_REQUESTED, 0, 0);
    EXPECT_FALSE(mailbox.Take().toggle);
}

// A request left when playback stopped belongs to that run: the next run starts without it.
TEST(GraphMailbox, ANewRunStartsWithoutTheLastRunsRequestsOrEnd)
{
    GraphMailbox mailbox;
    mailbox.Start(1);
    mailbox.Post(EC_SEEK_REQUESTED, 50, SEEK_ABSOLUTE);
    mailbox.Post(EC_STEP_REQUESTED, 1, 0);
    mailbox.Post(EC_COMPLETE, 0, 0);
    mailbox.Start(1);
    EXPECT_FALSE(mailbox.Take().Any());
    EXPECT_EQ(mailbox.EndCode(), 0);
    EXPECT_FALSE(WakesWithin(mailbox, 10));
}

TEST(GraphMailbox, AGraphWithoutRenderersHasEndedAtItsStart)
{
    GraphMailbox mailbox;
    mailbox.Start(0);
    EXPECT_EQ(mailbox.EndCode(), EC_COMPLETE);
    mailbox.Post(EC_SEGMENT_STARTED, 1, 0);
    EXPECT_EQ(mailbox.EndCode(), EC_COMPLETE);
}

}  // namespace
