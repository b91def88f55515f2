// The frame scheduler against a fake clock: a table of playbacks, each stepped through in
// simulated milliseconds, the way the window's thread and the decoding thread drive it.

#include "platform/media/display/FrameScheduler.h"

#include <gtest/gtest.h>

#include "BlockedCall.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr REFERENCE_TIME kMs = kUnitsPerMillisecond;
constexpr int kFrameMs = 40;  // 25 fps
constexpr int kNever = -1;

struct Playback {
    const char* name;
    int frames;
    int firstReadyMs;  // when the decoder delivers its first frame
    int decodeMs;      // and each further one
    int showMs;        // how long putting a frame on screen takes
    int pauseAtMs;     // kNever or when the clock stops
    int resumeAtMs;    // and when it goes on
    // Expected:
    int drawn;
    int dropped;
    int firstFrameMs;
    int endMs;  // when the scheduler completes
    // The decoder stalls once: from frame `stallAt` on, every frame is ready `stallMs` later.
    int stallAt = 0;
    int stallMs = 0;
};

struct Outcome {
    int drawn = 0;
    int dropped = 0;
    int firstFrameMs = -1;
    int endMs = -1;
    std::vector<int> shownAtMs;
};

FramePtr NewFrame()
{
    return FramePtr(av_frame_alloc());
}

Outcome Simulate(const Playback& p)
{
    FrameScheduler scheduler;
    scheduler.Run(0);
    Outcome out;
    int t = 0, pushed = 0;
    bool paused = false, resumed = false;
    auto readyAt = [&](int i) { return p.firstReadyMs + i * p.decodeMs + (p.stallMs > 0 && i >= p.stallAt ? p.stallMs : 0); };
    for (int guard = 0; guard < 100000 && out.endMs < 0; ++guard) {
        if (p.pauseAtMs != kNever && !paused && t >= p.pauseAtMs) {
            scheduler.Pause();
            paused = true;
        }
        if (paused && !resumed && t >= p.resumeAtMs) {
            // The graph runs its filters again with the start moved by the time paused.
            scheduler.Run(static_cast<REFERENCE_TIME>(p.resumeAtMs - p.pauseAtMs) * kMs);
            resumed = true;
        }
        while (pushed < p.frames && t >= readyAt(pushed) && !scheduler.Full()) {
            EXPECT_EQ(scheduler.Push(NewFrame(), pushed * kFrameMs * kMs, (pushed + 1) * kFrameMs * kMs), S_OK);
            ++pushed;
        }
        if (pushed == p.frames) scheduler.EndOfStream();
        FrameScheduler::Step step = scheduler.Next(t * kMs);
        if (step.kind == FrameScheduler::Step::Complete) {
            out.endMs = t;
            break;
        }
        if (step.kind == FrameScheduler::Step::Show) {
            EXPECT_NE(step.frame, nullptr);
            t += p.showMs;
            scheduler.Shown(t * kMs);
            out.shownAtMs.push_back(t);
            continue;
        }
        // Waits until what it was told, or until something wakes it: a new frame, a pause, a resume.
        int next = t + std::max(step.waitMs, 1);
        if (pushed < p.frames && !scheduler.Full()) next = std::min(next, std::max(readyAt(pushed), t + 1));
        if (p.pauseAtMs != kNever && !paused) next = std::min(next, std::max(p.pauseAtMs, t + 1));
        if (paused && !resumed) next = std::min(next, std::max(p.resumeAtMs, t + 1));
        t = next;
    }
    out.drawn = scheduler.FramesDrawn();
    out.dropped = scheduler.FramesDropped();
    out.firstFrameMs = scheduler.FirstFrameDelayMs();
    return out;
}

const Playback kPlaybacks[] = {
    // name                              frames ready decode show pause   resume drawn drop first end
    {"every frame on time",              25,    0,    5,     0,   kNever, 0,     25,   0,   0,    1000},
    {"one frame holds to its end",       1,     0,    0,     0,   kNever, 0,     1,    0,   0,    40},
    {"no frames end at once",            0,     0,    0,     0,   kNever, 0,     0,    0,   -1,   0},
    // The clock starts with the first frame: a slow start-up of the decoder drops nothing.
    {"decoder starts late",              25,    150,  5,     0,   kNever, 0,     25,   0,   150,  1150},
    // Frames that come later than due are shown as they come, none skipped (none is overtaken).
    {"decoder slower than the clock",    25,    0,    60,    0,   kNever, 0,     25,   0,   0,    1440},
    // An output slower than the frame rate shows every frame of the stream's first half second
    // late (the clock waits through start-up), then skips the frames whose successors are already
    // due; the clock starts when the first frame is on screen, here at 70 ms.
    {"output slower than the clock",     25,    0,    5,     70,  kNever, 0,     20,   5,   70,   1440},
    // A decoder that stalls while starting up loses no frame: the clock waits for it, and the end
    // comes as much later as the stall made frame 4 late. Past the start-up the clock goes on:
    // the end stays where it was, and a frame whose successor is due by the time it comes is
    // skipped.
    {"decoder stalls while starting up", 25,    0,    5,     10,  kNever, 0,     25,   0,   10,   1060,  4,  200},
    {"decoder stalls after starting",    25,    0,    5,     10,  kNever, 0,     24,   1,   10,   1010,  20, 800},
    {"pause in the middle",              25,    0,    5,     0,   300,    800,   25,   0,   0,    1500},
    {"pause before the first frame",     25,    0,    5,     0,   0,      200,   25,   0,   0,    1200},
    {"pause on the last frame",          25,    0,    5,     0,   980,    1480,  25,   0,   0,    1500},
};

// Named in test names and messages by what it is.
void PrintTo(const Playback& row, std::ostream* out) { *out << row.name; }

class FrameSchedulerTable : public ::testing::TestWithParam<Playback> {};

TEST_P(FrameSchedulerTable, ShowsHoldsSkipsAndEndsOnTime)
{
    const Playback& p = GetParam();
    const Outcome out = Simulate(p);
    EXPECT_EQ(out.drawn, p.drawn);
    EXPECT_EQ(out.dropped, p.dropped);
    EXPECT_EQ(out.firstFrameMs, p.firstFrameMs);
    EXPECT_EQ(out.endMs, p.endMs);
    if (p.pauseAtMs != kNever) {
        // Nothing goes on screen while the clock stands still.
        for (int shownAt : out.shownAtMs) EXPECT_FALSE(shownAt > p.pauseAtMs && shownAt < p.resumeAtMs) << shownAt;
    }
}

INSTANTIATE_TEST_SUITE_P(Playbacks, FrameSchedulerTable, ::testing::ValuesIn(kPlaybacks),
                         [](const ::testing::TestParamInfo<Playback>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST(FrameScheduler, StopAndCloseReleaseAPushThatWaitsForRoom)
{
    for (bool close : {false, true}) {
        SCOPED_TRACE(close ? "close" : "stop");
        // Shared with the pushing thread, which keeps it should the push never be released.
        auto scheduler = std::make_shared<FrameScheduler>();
        scheduler->Run(0);
        for (size_t i = 0; i < FrameScheduler::kQueueLength; ++i) ASSERT_EQ(scheduler->Push(NewFrame(), 0, 0), S_OK);
        BlockedCall<HRESULT> push([scheduler] { return scheduler->Push(NewFrame(), 0, 0); });
        ASSERT_TRUE(push.Asleep());
        close ? static_cast<void>(scheduler->Close()) : scheduler->Stop();
        EXPECT_EQ(push.Result(), std::optional<HRESULT>(S_FALSE));
        // The queue went with it: nothing is shown afterwards.
        EXPECT_NE(scheduler->Next(1000 * kMs).kind, FrameScheduler::Step::Show);
    }
}

// Close reports that playback was cut short only while it was: not before Run, not after the end,
// not twice.
TEST(FrameScheduler, CloseTellsWhetherPlaybackWasUnderWay)
{
    FrameScheduler idle;
    EXPECT_FALSE(idle.Close());

    FrameScheduler playing;
    playing.Run(0);
    playing.Pause();
    EXPECT_TRUE(playing.Close());
    EXPECT_FALSE(playing.Close());
    EXPECT_EQ(playing.Push(NewFrame(), 0, 0), S_FALSE);

    FrameScheduler ended;
    ended.Run(0);
    ended.EndOfStream();
    EXPECT_EQ(ended.Next(0).kind, FrameScheduler::Step::Complete);
    EXPECT_FALSE(ended.Close());
}

// A second Run after Stop starts afresh: counters and the end of the stream are reset.
TEST(FrameScheduler, RunAfterStopStartsAfresh)
{
    FrameScheduler scheduler;
    scheduler.Run(0);
    ASSERT_EQ(scheduler.Push(NewFrame(), 0, kFrameMs * kMs), S_OK);
    scheduler.EndOfStream();
    ASSERT_EQ(scheduler.Next(0).kind, FrameScheduler::Step::Show);
    scheduler.Shown(0);
    ASSERT_EQ(scheduler.Next(kFrameMs * kMs).kind, FrameScheduler::Step::Complete);
    scheduler.Stop();
    scheduler.Run(5000 * kMs);
    EXPECT_EQ(scheduler.FramesDrawn(), 0);
    EXPECT_EQ(scheduler.FirstFrameDelayMs(), -1);
    EXPECT_EQ(scheduler.Next(5000 * kMs).kind, FrameScheduler::Step::Wait);  // no end before its stream ends
}

// While the graph cues, the output may ready the first frame before the clock starts: it is handed
// out once, its Show says so, and nothing else is ever marked, in this run or the next.
TEST(FrameScheduler, TheFirstFrameIsHandedAheadOnceAndItsShowSaysSo)
{
    auto frame = [](int64_t pts) {  // with pixels, as a decoder's frames have them
        FramePtr f = NewFrame();
        f->format = AV_PIX_FMT_GRAY8;
        f->width = f->height = 2;
        EXPECT_GE(av_frame_get_buffer(f.get(), 0), 0);
        f->pts = pts;
        return f;
    };
    FrameScheduler scheduler;
    EXPECT_EQ(scheduler.FirstFrameAhead(), nullptr);  // not running
    scheduler.Run(0);
    scheduler.Pause();
    EXPECT_EQ(scheduler.FirstFrameAhead(), nullptr);  // nothing queued yet
    for (int i = 0; i < 2; ++i) ASSERT_EQ(scheduler.Push(frame(i), i * kFrameMs * kMs, (i + 1) * kFrameMs * kMs), S_OK);
    const FramePtr ahead = scheduler.FirstFrameAhead();
    ASSERT_NE(ahead, nullptr);
    EXPECT_EQ(ahead->pts, 0);
    EXPECT_EQ(scheduler.FirstFrameAhead(), nullptr);  // once
    EXPECT_EQ(scheduler.Next(0).kind, FrameScheduler::Step::Wait);  // paused: still not shown
    scheduler.Run(0);
    FrameScheduler::Step first = scheduler.Next(0);
    ASSERT_EQ(first.kind, FrameScheduler::Step::Show);
    EXPECT_EQ(first.frame->pts, 0);
    EXPECT_TRUE(first.prepared);
    scheduler.Shown(0);
    ASSERT_EQ(scheduler.Push(frame(2), 2 * kFrameMs * kMs, 3 * kFrameMs * kMs), S_OK);
    EXPECT_EQ(scheduler.FirstFrameAhead(), nullptr);  // a frame is on screen: the rest come on time
    FrameScheduler::Step second = scheduler.Next(kFrameMs * kMs);
    ASSERT_EQ(second.kind, FrameScheduler::Step::Show);
    EXPECT_EQ(second.frame->pts, 1);
    EXPECT_FALSE(second.prepared);

    // A frame handed ahead and then stopped away leaves no mark on the next run's first frame,
    // which is handed out anew.
    scheduler.Stop();
    scheduler.Run(0);
    ASSERT_EQ(scheduler.Push(frame(0), 0, kFrameMs * kMs), S_OK);
    ASSERT_NE(scheduler.FirstFrameAhead(), nullptr);
    scheduler.Stop();
    scheduler.Run(0);
    ASSERT_EQ(scheduler.Push(frame(5), 0, kFrameMs * kMs), S_OK);
    FrameScheduler::Step fresh = scheduler.Next(0);
    ASSERT_EQ(fresh.kind, FrameScheduler::Step::Show);
    EXPECT_EQ(fresh.frame->pts, 5);
    EXPECT_FALSE(fresh.prepared);
}

// The output is woken only for a frame that leads the queue: one behind others is due after them.
TEST(FrameScheduler, PushTellsWhetherTheFrameLeadsTheQueue)
{
    FrameScheduler scheduler;
    scheduler.Run(0);
    std::vector<bool> first;
    auto push = [&](int i) {
        bool leads = false;
        EXPECT_EQ(scheduler.Push(NewFrame(), i * kFrameMs * kMs, (i + 1) * kFrameMs * kMs, 0, &leads), S_OK);
        first.push_back(leads);
    };
    push(0);
    push(1);
    ASSERT_EQ(scheduler.Next(0).kind, FrameScheduler::Step::Show);  // frame 0 out: frame 1 leads
    scheduler.Shown(0);
    push(2);
    ASSERT_EQ(scheduler.Next(kFrameMs * kMs).kind, FrameScheduler::Step::Show);
    scheduler.Shown(kFrameMs * kMs);
    ASSERT_EQ(scheduler.Next(2 * kFrameMs * kMs).kind, FrameScheduler::Step::Show);
    scheduler.Shown(2 * kFrameMs * kMs);
    push(3);  // into an empty queue again
    EXPECT_EQ(first, (std::vector<bool>{true, false, false, true}));
}

// A window appearing takes longer than a frame lasts: the stream's clock starts when the first frame
// is on screen, so that its successors are not late for it.
TEST(FrameScheduler, TheClockStartsWhenTheFirstFrameIsOnScreen)
{
    FrameScheduler scheduler;
    scheduler.Run(0);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(scheduler.Push(NewFrame(), i * kFrameMs * kMs, (i + 1) * kFrameMs * kMs), S_OK);
    ASSERT_EQ(scheduler.Next(0).kind, FrameScheduler::Step::Show);
    scheduler.Shown(300 * kMs);
    EXPECT_EQ(scheduler.FirstFrameDelayMs(), 300);
    const FrameScheduler::Step early = scheduler.Next(300 * kMs);
    EXPECT_EQ(early.kind, FrameScheduler::Step::Wait);
    EXPECT_EQ(early.waitMs, kFrameMs);
    EXPECT_EQ(scheduler.Next((300 + kFrameMs) * kMs).kind, FrameScheduler::Step::Show);
    EXPECT_EQ(scheduler.FramesDropped(), 0);
}

// The graph starts its clock once the renderer holds a first frame; the wait ends too when none will
// come, and only then by its timeout.
TEST(FrameScheduler, WaitForFirstFrameEndsWhenThereIsOneOrNoneWillCome)
{
    struct Case {
        const char* name;
        void (*act)(FrameScheduler&);
    };
    const Case cases[] = {
        {"a frame", [](FrameScheduler& s) { s.Push(NewFrame(), 0, kFrameMs * kMs); }},
        {"end of stream", [](FrameScheduler& s) { s.EndOfStream(); }},
        {"closed", [](FrameScheduler& s) { s.Close(); }},
        {"stopped", [](FrameScheduler& s) { s.Stop(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto scheduler = std::make_shared<FrameScheduler>();
        scheduler->Run(0);
        scheduler->Pause();
        EXPECT_FALSE(scheduler->WaitForFirstFrame(10));
        // Longer than Result waits: a wait that ends only by its timeout is not released.
        BlockedCall<bool> wait([scheduler] { return scheduler->WaitForFirstFrame(60000); });
        ASSERT_TRUE(wait.Asleep());
        c.act(*scheduler);
        EXPECT_EQ(wait.Result(), std::optional<bool>(true));
        // Prerolling shows nothing: the clock still stands.
        EXPECT_NE(scheduler->Next(0).kind, FrameScheduler::Step::Show);
    }
}

}  // namespace
