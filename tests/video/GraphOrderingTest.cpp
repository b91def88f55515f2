// Orderings of the graph that went wrong once: what arrives late or early around a move, a run
// that follows a stop, a streaming thread that cannot start again, and a long search that nobody
// wants any more. Played into the recording renderer, which holds frames as a full queue does.

#include <gtest/gtest.h>

#include <chrono>
#include <limits>

extern "C" {
#include <libavformat/avformat.h>
}

#include "AviBytes.h"
#include "VideoTestSupport.h"
#include "platform/media/filters/StreamPlace.h"
#include "platform/media/filters/StreamingThread.h"
#include "support/ClipGraph.h"
#include "support/LibavHandles.h"
#include "support/TempDir.h"

namespace {

constexpr const char* kClip = "numbered-mpeg4.avi";

class GraphOrderingTest : public VideoTest {
protected:
    // Waits for `done` under the recording's lock; false after a generous bound.
    template <typename Done>
    bool WaitUntil(Done done)
    {
        std::unique_lock<std::mutex> hold(m_recording->lock);
        return m_recording->changed.wait_for(hold, std::chrono::seconds(20), done);
    }
    void Hold(size_t frames)
    {
        std::lock_guard<std::mutex> hold(m_recording->lock);
        m_recording->holdAfter = frames;
        m_recording->changed.notify_all();
    }

    std::shared_ptr<Recording> m_recording = std::make_shared<Recording>();
};

// The clip ended, then a move: the move's segment plays, and the graph ends only when it has. The
// end of the segment before must not end it (nor, in a race, the end decided just before a move).
TEST_F(GraphOrderingTest, AMoveAfterTheEndPlaysItsSegmentToItsOwnEnd)
{
    UseRecordingRenderer(m_recording);
    ClipGraph graph(Clip(kClip));
    ASSERT_FALSE(graph.Failed());
    ASSERT_EQ(graph.Control()->Run(), S_OK);
    long code = 0;
    ASSERT_EQ(graph.Events()->WaitForCompletion(20000, &code), S_OK);
    ASSERT_EQ(code, EC_COMPLETE);
    Hold(3);
    LONGLONG position = 0;
    ASSERT_EQ(graph.Seeking()->SetPositions(&position, SEEK_ABSOLUTE), S_OK);
    ASSERT_TRUE(WaitUntil([&] { return m_recording->frames.back().segment == 1; }));
    EXPECT_EQ(graph.Events()->WaitForCompletion(300, &code), E_ABORT) << "the move's segment had not ended";
    Hold(std::numeric_limits<size_t>::max());
    ASSERT_EQ(graph.Events()->WaitForCompletion(20000, &code), S_OK);
    EXPECT_EQ(code, EC_COMPLETE);
    EXPECT_EQ(m_recording->endOfStreams, 2);
    graph.Control()->Stop();
}

// A move asked for (a key) and not yet made when playback stopped belongs to that playback: the
// next Run starts at the start and stays there.
TEST_F(GraphOrderingTest, AMoveLeftPendingAtAStopIsNotMadeByTheNextRun)
{
    UseRecordingRenderer(m_recording);
    ClipGraph graph(Clip(kClip));
    ASSERT_FALSE(graph.Failed());
    ComPtr<IMediaEventSink> sink;
    ASSERT_EQ(graph.Control()->QueryInterface(IID_IMediaEventSink, sink.PutVoid()), S_OK);
    Hold(3);
    ASSERT_EQ(graph.Control()->Run(), S_OK);
    ASSERT_TRUE(WaitUntil([&] { return m_recording->frames.size() >= 3; }));
    sink->Notify(EC_SEEK_REQUESTED, 15 * kUnitsPerSecond, SEEK_ABSOLUTE);
    ASSERT_EQ(graph.Control()->Stop(), S_OK);
    Hold(std::numeric_limits<size_t>::max());
    ASSERT_EQ(graph.Control()->Run(), S_OK);
    long code = 0;
    ASSERT_EQ(graph.Events()->WaitForCompletion(20000, &code), S_OK);
    EXPECT_EQ(code, EC_COMPLETE);
    EXPECT_EQ(m_recording->flushes, 0) << "the move of the stopped run was made";
    graph.Control()->Stop();
}

// A splitter that cannot start streaming again after a flush: the clip ends with an error, and the
// dialog's thread, waiting for its end, is let go.
TEST_F(GraphOrderingTest, AStreamingThreadThatCannotStartAgainEndsPlaybackWithAnError)
{
    UseRecordingRenderer(m_recording);
    ClipGraph graph(Clip(kClip));
    ASSERT_FALSE(graph.Failed());
    Hold(3);
    ASSERT_EQ(graph.Control()->Run(), S_OK);
    ASSERT_TRUE(WaitUntil([&] { return m_recording->frames.size() >= 3; }));
    RefuseStreamingThreads(1);
    LONGLONG position = 10 * kUnitsPerSecond;
    EXPECT_TRUE(FAILED(graph.Seeking()->SetPositions(&position, SEEK_ABSOLUTE)));
    RefuseStreamingThreads(0);
    long code = 0;
    ASSERT_EQ(graph.Events()->WaitForCompletion(5000, &code), S_OK) << "the graph waits for an end that never comes";
    EXPECT_EQ(code, EC_ERRORABORT);
    graph.Control()->Stop();
}

// A clip without an index is scanned for its key frames up to the target; a scan that nobody wants
// any more (a newer key, the window closed) stops at once and takes the best place found so far.
TEST_F(GraphOrderingTest, AScanOfAClipWithoutAnIndexStopsOnceAbandoned)
{
    std::string bytes = ReadFile(Clip(kClip));
    ASSERT_FALSE(bytes.empty());
    PutFourcc(bytes, ChunkData(bytes, "idx1") - 8, "JUNK");
    TempDir dir;
    const std::string path = dir.Write("no-index.avi", bytes);
    REFERENCE_TIME wantedLanding = -1;
    for (const bool abandon : {false, true}) {
        SCOPED_TRACE(abandon ? "abandoned" : "wanted");
        AVFormatContext* raw = nullptr;
        ASSERT_EQ(avformat_open_input(&raw, path.c_str(), nullptr, nullptr), 0);
        InputPtr input(raw);
        ASSERT_GE(avformat_find_stream_info(raw, nullptr), 0);
        int asked = 0;
        std::function<bool()> abandoned = [&] {
            ++asked;
            return abandon;
        };
        REFERENCE_TIME landed = -1;
        const Landing landing = MoveTo(*raw, 0, 18 * kUnitsPerSecond, 0, false, abandoned, &landed);
        EXPECT_FALSE(landing.atEnd);
        if (abandon) {
            EXPECT_EQ(asked, 1);
            EXPECT_LT(landed, wantedLanding) << "the scan went on to the target";
        } else {
            EXPECT_GT(asked, 1);
            EXPECT_GE(landed, 15 * kUnitsPerSecond);
            wantedLanding = landed;
        }
    }
}

}  // namespace
