#pragma once
// Shared by the video tests and the video fuzzer, without a test framework: the clip folder, a
// renderer that records what reaches it, stand-in filters with chosen pins, and the check that
// COM is balanced and every object was released.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/com/ComRuntime.h"
#include "platform/media/filters/FilterInternal.h"

std::string Clip(const std::string& name);
std::string ReadFile(const std::string& path);

struct RecordedFrame {
    REFERENCE_TIME start;
    BYTE blue, green, red;  // the centre pixel
    int segment = 0;        // flushes before it (seeks)
    std::vector<BYTE> row;  // the green of the middle row, its first 256 pixels at most
    bool preroll = false;   // decoded on the way to an exact landing, never to be shown
};

// What a RecordingRenderer saw; filled on the streaming thread.
struct Recording {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<RecordedFrame> frames;
    int endOfStreams = 0;
    int flushes = 0;  // EndFlush calls
    long lastSegment = 0;  // the segment number of the last NewSegment
    // A renderer's queue: once this many frames of the current segment have arrived, Receive waits
    // until a flush (or the renderer stops). The default takes everything at once.
    size_t holdAfter = static_cast<size_t>(-1);

    std::vector<RecordedFrame> Frames()
    {
        std::lock_guard<std::mutex> hold(lock);
        return frames;
    }
};

inline constexpr CLSID CLSID_RecordingRenderer = {0x7a3c1e20, 0x1111, 0x4a4a, {1, 2, 3, 4, 5, 6, 7, 8}};
inline constexpr CLSID CLSID_StubFilter = {0x7a3c1e20, 0x2222, 0x4a4a, {1, 2, 3, 4, 5, 6, 7, 8}};

// Puts a renderer that accepts RGB32 only and records each frame in place of the video renderer,
// under the name "Recording Renderer". It completes as soon as its stream ends. It seeks as the
// video renderer does (IMediaSeeking, carried out upstream), its position being the last frame
// received (not counting preroll), and notifies its segments as the video renderer does.
void UseRecordingRenderer(std::shared_ptr<Recording> recording);

// Replaces `clsid` in the registry with a filter that has exactly `pins` (in that order); its
// input pins accept any type and its output pins offer a video type. With `fileSource` it also
// loads files, as a file source must.
void ReplaceWithStub(REFCLSID clsid, std::vector<PIN_DIRECTION> pins, bool fileSource = false);

// Adds a renderer-category class "Stub Renderer" whose filter has no pins, so it never connects.
void AddStubRenderer();

// Restores the class registry and tells whether COM is balanced on this thread and every object
// of the layer is gone; `why` says what is not so.
bool ResetAndCheckCom(std::string* why);
