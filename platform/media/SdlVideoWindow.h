#pragma once
// The video renderer's window: an SDL2 window created, drawn and pumped by a thread of its own.
// Frames queue here with their stream times and are shown when the clock reaches them; the
// window stays responsive (moved, resized, closed) all along and keeps its last frame until it
// goes. Every SDL call of this layer is in SdlVideoWindow.cpp.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/media/FilterInternal.h"
#include "platform/media/FrameConverter.h"

// True when the renderer can show `format`.
bool SdlCanShow(AVPixelFormat format);

class SdlVideoWindow {
public:
    struct Events {
        std::function<void()> completed;    // the last frame has been shown for its duration
        std::function<void()> userClosed;   // the user closed the window
        std::function<void()> failed;       // the window thread could not go on
    };

    // Starts the thread and waits until the window exists (hidden) or could not be made; null then.
    static std::unique_ptr<SdlVideoWindow> Open(int width, int height, AVPixelFormat format, Events events);
    ~SdlVideoWindow();  // closes the window and joins the thread
    SdlVideoWindow(const SdlVideoWindow&) = delete;
    SdlVideoWindow& operator=(const SdlVideoWindow&) = delete;

    // Shows the window; stream time 0 is `start` on the reference clock.
    void Start(REFERENCE_TIME start);
    // Drops queued frames and releases a blocked Push; the last frame shown stays.
    void Stop();
    // Queues a reference to `frame`, waiting while the queue is full. S_FALSE once stopped or
    // closed by the user.
    HRESULT Push(const AVFrame* frame, REFERENCE_TIME start, REFERENCE_TIME stop);
    void EndOfStream();

    int FramesDrawn() const;
    int FramesDropped() const;
    // Milliseconds from Start to the first frame on screen; -1 while none was shown.
    int FirstFrameDelayMs() const;

private:
    struct Queued {
        FramePtr frame;
        REFERENCE_TIME start;
        REFERENCE_TIME stop;
    };
    struct Sdl;  // the SDL objects, touched by the window thread only

    SdlVideoWindow(int width, int height, AVPixelFormat format, Events events);
    void Run() noexcept;
    enum class Phase { Opening, Failed, Ready };
    void SetPhase(Phase phase);
    void Pump();
    void Break(bool created) noexcept;
    bool CreateWindow();
    void DestroyWindow();
    void Wake();
    void HandleEvent(const void* event);
    // Shows what is due; returns the milliseconds to wait for what comes next.
    int PresentDue();
    void Present(const AVFrame* frame);
    void Redraw();

    const int m_width;
    const int m_height;
    const AVPixelFormat m_format;
    const Events m_events;
    std::unique_ptr<Sdl> m_sdl;

    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<Queued> m_queue;
    Phase m_phase = Phase::Opening;
    bool m_running = false;
    bool m_quit = false;
    bool m_closed = false;  // by the user, or by a failure of the window thread
    bool m_endOfStream = false;
    bool m_completed = false;
    bool m_showRequested = false;
    REFERENCE_TIME m_runStart = 0;  // when Run started the graph
    REFERENCE_TIME m_start = 0;     // reference time of stream time 0
    REFERENCE_TIME m_lastStop = 0;
    int m_drawn = 0;
    int m_dropped = 0;
    int m_firstFrameDelayMs = -1;

    std::thread m_thread;
};
