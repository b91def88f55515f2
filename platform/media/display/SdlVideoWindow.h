#pragma once
// The video renderer's window: frames queue in a FrameScheduler with their stream times and the
// process's SDL display thread puts each on screen when it is due. The window keeps its last frame
// until it goes, and answers its keys (VideoKeys.h): pause and resume, moves, steps, full screen,
// closing, saving the picture on screen. After a move or a step, and on pause and resume, it shows
// where in the clip the picture is for about a second, in a box in its top-left corner; after
// saving, where the picture went.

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
class PositionBox;

class SdlVideoWindow final : private SdlDisplay::Client {
public:
    // Called on the display thread.
    struct Events {
        std::function<void(long segment)> completed;  // the last frame has been shown for its duration
        std::function<void()> userClosed;       // the user closed the window, or it was destroyed
        std::function<void()> failed;           // the window could not go on
        std::function<void()> pauseRequested;   // the user asked to pause or to resume
        // The user asked to move: by `amount` from the picture on screen (SEEK_RELATIVE) or to it
        // (SEEK_ABSOLUTE). A held key asks again only once the last move's picture is up.
        std::function<void(REFERENCE_TIME amount, DWORD flags)> seekRequested;
        // The user asked to step `frames` (1 forward, -1 back). Held, likewise.
        std::function<void(int frames)> stepRequested;
    };

    // Makes the window (hidden) on the display thread; null when it could not be made.
    static std::unique_ptr<SdlVideoWindow> Open(int width, int height, AVPixelFormat format, Events events);
    ~SdlVideoWindow();  // the window goes
    SdlVideoWindow(const SdlVideoWindow&) = delete;
    SdlVideoWindow& operator=(const SdlVideoWindow&) = delete;

    // The window's title, UTF-8.
    void SetTitle(const std::string& title);
    // The clip shown (UTF-8 path): saved pictures go beside it.
    void SetSourceFile(const std::string& path);
    // Stream time 0 is `start` on the reference clock. After Pause, resumes.
    void Start(REFERENCE_TIME start);
    void Pause();
    // Drops queued frames and releases a blocked Push; the last frame shown stays.
    void Stop();
    // Queues a reference to `frame` of `segment` (a preroll frame is only kept for stepping),
    // waiting while the queue is full. S_FALSE once stopped or closed.
    HRESULT Push(const AVFrame* frame, REFERENCE_TIME start, REFERENCE_TIME stop, long segment = 0, bool preroll = false);
    void EndOfStream(long segment = 0);
    void NewSegment(long segment) { m_scheduler.NewSegment(segment); }
    // Paused, shows the next picture, or the one before when it is kept; false when there is none
    // (see FrameScheduler), the keys may then ask again.
    bool StepForward();
    bool StepBack();
    void StepEnded() { m_scheduler.StepEnded(); }
    // Counts the user's requests (moves, steps, closing): a long move that sees it change is no
    // longer wanted.
    int Requests() const { return m_requests; }
    bool Closed() const { return m_scheduler.Closed(); }
    // A seek: queued frames go, and a blocked Push returns, until EndFlush; the frames after it
    // start the clock anew (see FrameScheduler).
    void BeginFlush();
    void EndFlush();
    // A move asked for came to nothing: the keys may ask again.
    void SeekEnded() { m_scheduler.SeekEnded(); }
    // The stream time of the picture on screen.
    REFERENCE_TIME Position() const { return m_scheduler.Position(); }
    // The clip's length, for the position shown; below 0 when unknown.
    void SetDuration(REFERENCE_TIME duration) { m_duration = duration; }
    // How long one picture lasts, for the frame number shown while paused; 0 when unknown.
    void SetFrameDuration(REFERENCE_TIME duration) { m_frameDuration = duration; }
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
    void AskToSeek(REFERENCE_TIME amount, DWORD flags, bool repeat);
    void AskToStep(int frames, bool repeat);
    void SaveShownPicture();
    // The position box: shown for kPositionShownMs from now, and taken away once that is over.
    void ShowPosition();
    void ShowText(const std::string& text);
    // Milliseconds until the box goes (at most `waitMs`), taking it away when that time has come.
    int KeepPosition(int waitMs);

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
    std::unique_ptr<PositionBox> m_box;  // its box is lent to the output while shown
    FramePtr m_onScreen;  // a reference to the picture on screen, for saving it
    std::string m_sourceFile;
    bool m_positionShown = false;
    REFERENCE_TIME m_positionUntil = 0;

    std::atomic<bool> m_showAsked{false};  // by Pause, on the graph's thread: the window is to appear
    std::atomic<bool> m_positionAsked{false};  // by Pause and resume, likewise
    std::atomic<REFERENCE_TIME> m_duration{-1};
    std::atomic<REFERENCE_TIME> m_frameDuration{0};
    std::atomic<int> m_requests{0};
};
