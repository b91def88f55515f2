#pragma once
// The video renderer's window: frames queue in a FrameScheduler with their stream times and the
// process's SDL display thread puts each on screen when it is due. The window keeps its last frame
// until it goes, and answers its keys: Space asks for pause or resume, Escape and q close it as its
// close button does, f toggles full screen.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "platform/media/display/FrameScheduler.h"
#include "platform/media/display/SdlDisplay.h"
#include "platform/media/display/SdlPictureOutput.h"
#include "platform/media/display/SdlPixelFormats.h"
#include "platform/media/graph/MediaGraph.h"

struct SDL_Window;

class SdlVideoWindow final : private SdlDisplay::Client {
public:
    // Called on the display thread.
    struct Events {
        std::function<void()> completed;        // the last frame has been shown for its duration
        std::function<void()> userClosed;       // the user closed the window, or it was destroyed
        std::function<void()> failed;           // the window could not go on
        std::function<void()> pauseRequested;   // the user asked to pause or to resume
    };

    // Makes the window (hidden) on the display thread; null when it could not be made.
    static std::unique_ptr<SdlVideoWindow> Open(int width, int height, AVPixelFormat format, Events events);
    ~SdlVideoWindow();  // the window goes
    SdlVideoWindow(const SdlVideoWindow&) = delete;
    SdlVideoWindow& operator=(const SdlVideoWindow&) = delete;

    // The window's title, UTF-8.
    void SetTitle(const std::string& title);
    // Stream time 0 is `start` on the reference clock. After Pause, resumes.
    void Start(REFERENCE_TIME start);
    void Pause();
    // Drops queued frames and releases a blocked Push; the last frame shown stays.
    void Stop();
    // Queues a reference to `frame`, waiting while the queue is full. S_FALSE once stopped or
    // closed.
    HRESULT Push(const AVFrame* frame, REFERENCE_TIME start, REFERENCE_TIME stop);
    void EndOfStream();
    // Waits up to `timeoutMs` until the first frame is queued, or nothing will come; false on timeout.
    bool WaitForFirstFrame(int timeoutMs) { return m_scheduler.WaitForFirstFrame(timeoutMs); }

    int FramesDrawn() const { return m_scheduler.FramesDrawn(); }
    int FramesDropped() const { return m_scheduler.FramesDropped(); }
    int FirstFrameDelayMs() const { return m_scheduler.FirstFrameDelayMs(); }

private:
    SdlVideoWindow(int width, int height, AVPixelFormat format, Events events, std::shared_ptr<SdlDisplay> display);
    bool Create();
    void Destroy();
    int Service() override;
    void Handle(const SDL_Event& event) override;
    void Lost() override;
    void Close(const std::function<void()>& report);
    void Show();
    void Present(FramePtr frame, bool prepared);
    bool TakeFirstFrameAhead();

    const int m_width;
    const int m_height;
    const AVPixelFormat m_format;
    const Events m_events;
    const std::shared_ptr<SdlDisplay> m_display;
    FrameScheduler m_scheduler;

    // Touched on the display thread only.
    SDL_Window* m_window = nullptr;
    std::unique_ptr<SdlPictureOutput> m_output;
    std::uint32_t m_windowId = 0;
    bool m_shown = false;
    bool m_aheadTaken = false;  // the output holds the first frame, taken before its time
    bool m_gone = false;  // closed, destroyed from outside or broken: nothing more is drawn

    std::atomic<bool> m_showAsked{false};  // by Pause, on the graph's thread: the window is to appear
};
