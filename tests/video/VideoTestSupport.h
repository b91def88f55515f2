#pragma once
// Shared by the video tests: the clip folder, a message-box recorder, a renderer that records what
// reaches it, stand-in filters with chosen pins, and a fixture that checks COM balance and that
// every object was released.

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/com/ComRuntime.h"
#include "platform/media/FilterInternal.h"
#include "platform/win/MessageBox.h"

std::string Clip(const std::string& name);
std::string ReadFile(const std::string& path);

struct ShownBox {
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
};

class MessageBoxRecorder final : public MessageBoxPresenter {
public:
    MessageBoxRecorder() { m_previous = SetMessageBoxPresenter(this); }
    ~MessageBoxRecorder() override { SetMessageBoxPresenter(m_previous); }
    int Present(HWND owner, LPCSTR text, LPCSTR caption, UINT type) override
    {
        boxes.push_back({owner, text ? text : "", caption ? caption : "", type});
        return IDOK;
    }
    std::vector<ShownBox> boxes;

private:
    MessageBoxPresenter* m_previous;
};

struct RecordedFrame {
    REFERENCE_TIME start;
    BYTE blue, green, red;  // the centre pixel
};

// What a RecordingRenderer saw; filled on the streaming thread.
struct Recording {
    std::mutex lock;
    std::vector<RecordedFrame> frames;
    int endOfStreams = 0;

    std::vector<RecordedFrame> Frames()
    {
        std::lock_guard<std::mutex> hold(lock);
        return frames;
    }
};

inline constexpr CLSID CLSID_RecordingRenderer = {0x7a3c1e20, 0x1111, 0x4a4a, {1, 2, 3, 4, 5, 6, 7, 8}};
inline constexpr CLSID CLSID_StubFilter = {0x7a3c1e20, 0x2222, 0x4a4a, {1, 2, 3, 4, 5, 6, 7, 8}};

// Puts a renderer that accepts RGB32 only and records each frame in place of the video renderer,
// under the name "Recording Renderer". It completes as soon as its stream ends.
void UseRecordingRenderer(std::shared_ptr<Recording> recording);

// Replaces `clsid` in the registry with a filter that has exactly `pins` (in that order); its
// input pins accept any type and its output pins offer a video type. With `fileSource` it also
// loads files, as a file source must.
void ReplaceWithStub(REFCLSID clsid, std::vector<PIN_DIRECTION> pins, bool fileSource = false);

// Adds a renderer-category class "Stub Renderer" whose filter has no pins, so it never connects.
void AddStubRenderer();

// Restores the class registry; checks that COM is balanced and every object is gone.
class VideoTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        CoResetClassRegistry();
        EXPECT_EQ(CoInitializeDepth(), 0);
        EXPECT_EQ(ComLiveObjectCount(), 0);
    }
};
