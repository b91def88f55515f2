// Stepping in the frame scheduler, against a fake clock: forward from the queue, back among the
// pictures kept, preroll kept only while paused, the resume playing on from the picture stepped
// to, the kept pictures bounded in memory and dropped by a flush, and segments that ended.

#include "platform/media/display/FrameScheduler.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr REFERENCE_TIME kMs = kUnitsPerMillisecond;
constexpr int kFrameMs = 40;

// A small frame with memory of its own (stepping keeps references), its pts its number.
FramePtr NumberedFrame(int number, int side = 16)
{
    FramePtr frame(av_frame_alloc());
    frame->format = AV_PIX_FMT_GRAY8;
    frame->width = side;
    frame->height = side;
    EXPECT_EQ(av_frame_get_buffer(frame.get(), 0), 0);
    frame->pts = number;
    return frame;
}

HRESULT Push(FrameScheduler& s, int number, long segment = 0, bool preroll = false, int side = 16)
{
    return s.Push(NumberedFrame(number, side), number * kFrameMs * kMs, (number + 1) * kFrameMs * kMs, segment, nullptr,
                  preroll);
}

int ShowAt(FrameScheduler& s, int ms)
{
    FrameScheduler::Step step = s.Next(ms * kMs);
    if (step.kind != FrameScheduler::Step::Show) return -1;
    s.Shown(ms * kMs);
    return static_cast<int>(step.frame->pts);
}

// Frames 0-2 played from time 0 (2 on screen), 3 and 4 queued, then paused.
void PlayThenPause(FrameScheduler& s)
{
    s.Run(0);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(Push(s, i), S_OK);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(ShowAt(s, i * kFrameMs), i);
    ASSERT_EQ(Push(s, 3), S_OK);
    ASSERT_EQ(Push(s, 4), S_OK);
    s.Pause();
}

TEST(FrameSchedulerStep, ForwardShowsTheNextPictureAndBackTheOneBeforeEachOnlyOnce)
{
    FrameScheduler s;
    PlayThenPause(s);
    EXPECT_EQ(ShowAt(s, 1000), -1);
    ASSERT_TRUE(s.StepForward());
    EXPECT_EQ(ShowAt(s, 1000), 3);
    EXPECT_EQ(ShowAt(s, 2000), -1);  // one step, one picture
    ASSERT_TRUE(s.StepForward());
    EXPECT_EQ(ShowAt(s, 2000), 4);
    ASSERT_TRUE(s.StepBack());
    EXPECT_EQ(ShowAt(s, 2000), 3);
    EXPECT_EQ(s.Position(), 3 * kFrameMs * kMs);
    ASSERT_TRUE(s.StepBack());
    EXPECT_EQ(ShowAt(s, 2000), 2);  // the picture the pause began on is kept too
    EXPECT_FALSE(s.StepBack());     // nothing before it is kept: the caller moves exactly
    ASSERT_TRUE(s.StepForward());
    EXPECT_EQ(ShowAt(s, 2000), 3);  // forward among the kept ones, before the queue
    EXPECT_EQ(ShowAt(s, 3000), -1);
}

// Stepped back, the resume plays the kept pictures after the one on screen first, then the queue,
// each a frame's time after the one before: nothing skipped, nothing twice.
TEST(FrameSchedulerStep, TheResumePlaysOnFromThePictureSteppedTo)
{
    FrameScheduler s;
    PlayThenPause(s);
    ASSERT_TRUE(s.StepForward());
    ASSERT_EQ(ShowAt(s, 1000), 3);
    ASSERT_TRUE(s.StepForward());
    ASSERT_EQ(ShowAt(s, 1000), 4);
    ASSERT_TRUE(s.StepBack());
    ASSERT_EQ(ShowAt(s, 1000), 3);
    ASSERT_TRUE(s.StepBack());
    ASSERT_EQ(ShowAt(s, 1000), 2);
    ASSERT_EQ(Push(s, 5), S_OK);
    s.Run(5000 * kMs);
    std::vector<int> shown;
    for (int ms = 5000; ms < 5000 + 5 * kFrameMs; ms += kFrameMs / 2) {
        const int n = ShowAt(s, ms);
        if (n >= 0) shown.push_back(n);
    }
    EXPECT_EQ(shown, (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(s.FramesDropped(), 0);
}

// Preroll: what an exact move decodes on its way to the picture at its target. Paused, it is kept
// (stepping back then costs no decoding) and never shown; playing, it is dropped.
TEST(FrameSchedulerStep, PrerollIsKeptWhilePausedAndNeverShown)
{
    FrameScheduler s;
    PlayThenPause(s);
    s.BeginFlush();
    s.EndFlush();
    s.NewSegment(1);
    for (int i = 100; i < 110; ++i) ASSERT_EQ(Push(s, i, 1, true), S_OK);  // more than the queue holds
    EXPECT_EQ(ShowAt(s, 1000), -1);
    ASSERT_EQ(Push(s, 110, 1), S_OK);
    EXPECT_EQ(ShowAt(s, 1000), 110);
    for (int i = 109; i >= 100; --i) {
        ASSERT_TRUE(s.StepBack()) << i;
        EXPECT_EQ(ShowAt(s, 1000), i);
    }
    EXPECT_FALSE(s.StepBack());

    FrameScheduler playing;
    playing.Run(0);
    playing.NewSegment(1);
    ASSERT_EQ(Push(playing, 7, 1, true), S_OK);
    EXPECT_EQ(playing.KeptFrames(), 0u);
    EXPECT_EQ(ShowAt(playing, 0), -1);
}

TEST(FrameSchedulerStep, KeptPicturesStayWithinTheirMemoryAndAFlushDropsThem)
{
    FrameScheduler s;
    PlayThenPause(s);
    s.BeginFlush();
    s.EndFlush();
    // 2 MB pictures: the bound holds the last of them, never more.
    const int side = 1448;
    const size_t many = FrameScheduler::kKeptBytes / (side * side) + 20;
    for (size_t i = 0; i < many; ++i) ASSERT_EQ(Push(s, static_cast<int>(i), 0, true, side), S_OK);
    EXPECT_LE(s.KeptBytes(), FrameScheduler::kKeptBytes);
    EXPECT_LT(s.KeptFrames(), many);
    EXPECT_GT(s.KeptFrames(), many / 2);
    ASSERT_EQ(Push(s, static_cast<int>(many), 0, false, side), S_OK);
    EXPECT_EQ(ShowAt(s, 1000), static_cast<int>(many));
    ASSERT_TRUE(s.StepBack());
    EXPECT_EQ(ShowAt(s, 1000), static_cast<int>(many) - 1);  // the newest are the ones kept
    s.BeginFlush();
    EXPECT_EQ(s.KeptFrames(), 0u);
    EXPECT_EQ(s.KeptBytes(), 0u);
}

TEST(FrameSchedulerStep, ForwardAtTheEndHasNothingToShow)
{
    FrameScheduler s;
    s.Run(0);
    ASSERT_EQ(Push(s, 0), S_OK);
    ASSERT_EQ(ShowAt(s, 0), 0);
    s.EndOfStream();
    s.Pause();
    EXPECT_FALSE(s.StepForward());
}

// A step asked for with nothing queued yet waits for the next picture to arrive.
TEST(FrameSchedulerStep, ForwardWithNothingQueuedShowsTheNextToArrive)
{
    FrameScheduler s;
    s.Run(0);
    ASSERT_EQ(Push(s, 0), S_OK);
    ASSERT_EQ(ShowAt(s, 0), 0);
    s.Pause();
    s.StepAsked();
    ASSERT_TRUE(s.StepForward());
    EXPECT_EQ(ShowAt(s, 1000), -1);
    EXPECT_TRUE(s.StepOutstanding());
    ASSERT_EQ(Push(s, 1), S_OK);
    EXPECT_EQ(ShowAt(s, 1000), 1);
    EXPECT_FALSE(s.StepOutstanding());
}

// Segments: frames, ends and completions of a segment that a newer one replaced count for nothing.
TEST(FrameSchedulerStep, WhatASegmentThatEndedSendsIsDropped)
{
    FrameScheduler s;
    s.Run(0);
    s.NewSegment(3);
    ASSERT_EQ(Push(s, 0, 2), S_OK);  // taken and dropped
    EXPECT_EQ(ShowAt(s, 0), -1);
    s.EndOfStream(2);
    EXPECT_EQ(s.Next(10000 * kMs).kind, FrameScheduler::Step::Wait);
    ASSERT_EQ(Push(s, 0, 3), S_OK);
    EXPECT_EQ(ShowAt(s, 0), 0);
    s.EndOfStream(3);
    const FrameScheduler::Step end = s.Next(10000 * kMs);
    ASSERT_EQ(end.kind, FrameScheduler::Step::Complete);
    EXPECT_EQ(end.segment, 3);
}

}  // namespace
