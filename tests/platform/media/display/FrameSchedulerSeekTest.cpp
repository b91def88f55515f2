// The frame scheduler through a seek, against a fake clock: what the flush drops and releases,
// where the clock starts again, what a paused stream shows, and when a held key may ask again.

#include "platform/media/display/FrameScheduler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BlockedCall.h"

namespace {

constexpr REFERENCE_TIME kMs = kUnitsPerMillisecond;
constexpr int kFrameMs = 40;

// A frame whose pts is its number, queued at its time.
void PushFrame(FrameScheduler& scheduler, int number)
{
    FramePtr frame(av_frame_alloc());
    frame->pts = number;
    ASSERT_EQ(scheduler.Push(std::move(frame), number * kFrameMs * kMs, (number + 1) * kFrameMs * kMs), S_OK);
}

// Shows what is due at `ms` and says which frame (its number), or -1.
int ShowAt(FrameScheduler& scheduler, int ms)
{
    FrameScheduler::Step step = scheduler.Next(ms * kMs);
    if (step.kind != FrameScheduler::Step::Show) return -1;
    scheduler.Shown(ms * kMs);
    return static_cast<int>(step.frame->pts);
}

// Plays frames 0-3 from time 0, so that frame 3 is on screen at 120 ms.
void PlayTheFirstFrames(FrameScheduler& scheduler)
{
    scheduler.Run(0);
    for (int i = 0; i < 4; ++i) PushFrame(scheduler, i);
    for (int i = 0; i < 4; ++i) ASSERT_EQ(ShowAt(scheduler, i * kFrameMs), i);
}

TEST(FrameSchedulerSeek, AFlushDropsWhatIsQueuedAndReleasesAPushThatWaitsForRoom)
{
    auto scheduler = std::make_shared<FrameScheduler>();
    scheduler->Run(0);
    for (size_t i = 0; i < FrameScheduler::kQueueLength; ++i) PushFrame(*scheduler, static_cast<int>(i));
    BlockedCall<HRESULT> push([scheduler] {
        FramePtr frame(av_frame_alloc());
        return scheduler->Push(std::move(frame), 0, 0);
    });
    ASSERT_TRUE(push.Asleep());
    scheduler->BeginFlush();
    EXPECT_EQ(push.Result(), std::optional<HRESULT>(S_FALSE));
    // Until the flush ends nothing is taken, and an end of stream belongs to what was flushed.
    EXPECT_EQ(scheduler->Push(FramePtr(av_frame_alloc()), 0, 0), S_FALSE);
    scheduler->EndOfStream();
    scheduler->EndFlush();
    EXPECT_EQ(scheduler->Next(10000 * kMs).kind, FrameScheduler::Step::Wait);  // nothing left, not ended
    PushFrame(*scheduler, 100);
    EXPECT_EQ(ShowAt(*scheduler, 10000), 100);
}

struct Restart {
    const char* name;
    int firstAfter;  // the number of the first frame after the seek
    bool paused;     // the seek comes while paused
};

// The first picture after a seek goes up at once, whichever way the seek went, and its successor
// one frame later: nothing is dropped as late, nothing waits for the old clock. Paused, that picture
// goes up and the next waits for the resume, then comes a frame's time after it.
class FrameSchedulerRestart : public ::testing::TestWithParam<Restart> {};

TEST_P(FrameSchedulerRestart, TheClockStartsAgainAtTheFirstPictureAfterASeek)
{
    const Restart& r = GetParam();
    FrameScheduler scheduler;
    PlayTheFirstFrames(scheduler);
    if (r.paused) scheduler.Pause();
    scheduler.BeginFlush();
    scheduler.EndFlush();
    EXPECT_EQ(scheduler.Position(), 3 * kFrameMs * kMs);  // the old picture stays until the new one
    PushFrame(scheduler, r.firstAfter);
    PushFrame(scheduler, r.firstAfter + 1);
    const int seekMs = 1000;
    FrameScheduler::Step first = scheduler.Next(seekMs * kMs);
    ASSERT_EQ(first.kind, FrameScheduler::Step::Show);
    EXPECT_EQ(first.frame->pts, r.firstAfter);
    EXPECT_TRUE(first.afterSeek);
    scheduler.Shown(seekMs * kMs);
    EXPECT_EQ(scheduler.Position(), r.firstAfter * kFrameMs * kMs);
    int resumeMs = seekMs;
    if (r.paused) {
        EXPECT_EQ(ShowAt(scheduler, seekMs + 5000), -1);  // it stays paused
        resumeMs = seekMs + 5000;
        scheduler.Run(0);
        EXPECT_EQ(ShowAt(scheduler, resumeMs), -1);  // the window looks at once on a resume
    }
    EXPECT_EQ(ShowAt(scheduler, resumeMs + kFrameMs - 5), -1);
    FrameScheduler::Step second = scheduler.Next((resumeMs + kFrameMs) * kMs);
    ASSERT_EQ(second.kind, FrameScheduler::Step::Show);
    EXPECT_EQ(second.frame->pts, r.firstAfter + 1);
    EXPECT_FALSE(second.afterSeek);
    EXPECT_EQ(scheduler.FramesDropped(), 0);
}

const Restart kRestarts[] = {
    {"forward", 1500, false},
    {"back", 0, false},
    {"forward_while_paused", 1500, true},
    {"back_while_paused", 1, true},
};

INSTANTIATE_TEST_SUITE_P(Seeks, FrameSchedulerRestart, ::testing::ValuesIn(kRestarts),
                         [](const ::testing::TestParamInfo<Restart>& info) { return std::string(info.param.name); });

// The output takes a frame, a seek flushes the queue meanwhile, and the frame goes up only after
// the flush (the display thread and the graph's thread run side by side): that frame is from the
// place left, and the new place's first picture must still go up at once, not when the old
// picture's clock would have it.
TEST(FrameSchedulerSeek, AFrameTakenBeforeASeekAndShownAfterItLeavesTheNewClockAlone)
{
    FrameScheduler scheduler;
    scheduler.Run(0);
    for (int i = 0; i < 3; ++i) PushFrame(scheduler, i);
    ASSERT_EQ(ShowAt(scheduler, 0), 0);
    FrameScheduler::Step taken = scheduler.Next(kFrameMs * kMs);
    ASSERT_EQ(taken.kind, FrameScheduler::Step::Show);
    scheduler.BeginFlush();
    scheduler.EndFlush();
    scheduler.Shown(kFrameMs * kMs);  // frame 1, late
    PushFrame(scheduler, 250);
    EXPECT_EQ(ShowAt(scheduler, 2 * kFrameMs), 250);
    EXPECT_EQ(scheduler.Position(), 250 * kFrameMs * kMs);
}

// A seek past the last key frame ends the stream with nothing after the flush: it completes at
// once, not when the old clock would have reached the last picture's end.
TEST(FrameSchedulerSeek, AnEndRightAfterASeekCompletesAtOnce)
{
    FrameScheduler scheduler;
    PlayTheFirstFrames(scheduler);
    scheduler.BeginFlush();
    scheduler.EndFlush();
    scheduler.EndOfStream();
    EXPECT_EQ(scheduler.Next(3 * kFrameMs * kMs).kind, FrameScheduler::Step::Complete);
}

// A pause that comes between a seek and its first picture: the new picture still goes up, with its
// position, and the graph stays paused; the old picture must not stay until the resume.
TEST(FrameSchedulerSeek, APauseBetweenASeekAndItsFirstPictureStillShowsThatPicture)
{
    FrameScheduler scheduler;
    PlayTheFirstFrames(scheduler);
    scheduler.BeginFlush();
    scheduler.EndFlush();
    scheduler.Pause();
    PushFrame(scheduler, 120);
    PushFrame(scheduler, 121);
    EXPECT_EQ(ShowAt(scheduler, 1000), 120);
    EXPECT_EQ(scheduler.Position(), 120 * kFrameMs * kMs);
    EXPECT_EQ(ShowAt(scheduler, 5000), -1);  // and nothing after it while paused
}

// A held key asks again only once the picture of its last move is up, the stream has ended, or the
// move came to nothing.
TEST(FrameSchedulerSeek, AMoveIsOutstandingUntilItsPictureIsUp)
{
    struct Case {
        const char* name;
        void (*settle)(FrameScheduler&);
    };
    const Case cases[] = {
        {"its picture", [](FrameScheduler& s) {
             s.BeginFlush();
             s.EndFlush();
             EXPECT_TRUE(s.SeekOutstanding());  // flushed, nothing shown yet
             PushFrame(s, 50);
             EXPECT_EQ(ShowAt(s, 500), 50);
         }},
        {"the end", [](FrameScheduler& s) {
             s.BeginFlush();
             s.EndFlush();
             s.EndOfStream();
         }},
        {"nothing", [](FrameScheduler& s) { s.SeekEnded(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameScheduler scheduler;
        PlayTheFirstFrames(scheduler);
        EXPECT_FALSE(scheduler.SeekOutstanding());
        scheduler.SeekAsked();
        EXPECT_TRUE(scheduler.SeekOutstanding());
        c.settle(scheduler);
        EXPECT_FALSE(scheduler.SeekOutstanding());
    }
}

}  // namespace
