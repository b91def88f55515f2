#include "platform/media/SdlVideoWindow.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <system_error>
#include <utility>

namespace {

// Frames decoded ahead of the clock: enough to ride out an uneven decode, few enough to keep
// memory small at high resolutions.
constexpr size_t kQueueLength = 4;
// Longest sleep of the window thread while nothing is due; anything new wakes it earlier.
constexpr int kIdleWaitMs = 100;
// A frame this close to its time is shown now rather than after one more sleep.
constexpr REFERENCE_TIME kEarlyTolerance = 20000;  // 2 ms

struct FormatRow {
    AVPixelFormat format;
    Uint32 sdl;
};

// The frame layouts the window shows without conversion.
const FormatRow kFormats[] = {
    {AV_PIX_FMT_YUV420P, SDL_PIXELFORMAT_IYUV},
    {AV_PIX_FMT_NV12, SDL_PIXELFORMAT_NV12},
    {AV_PIX_FMT_YUYV422, SDL_PIXELFORMAT_YUY2},
    {AV_PIX_FMT_UYVY422, SDL_PIXELFORMAT_UYVY},
    {AV_PIX_FMT_BGRA, SDL_PIXELFORMAT_ARGB8888},  // B, G, R, A in memory on little-endian
};

Uint32 SdlFormatOf(AVPixelFormat format)
{
    for (const FormatRow& row : kFormats) {
        if (row.format == format) return row.sdl;
    }
    return SDL_PIXELFORMAT_UNKNOWN;
}

std::atomic<Uint32> g_wakeEvent{0};

int MillisecondsUntil(REFERENCE_TIME due, REFERENCE_TIME now)
{
    if (due <= now) return 0;
    return static_cast<int>(std::min<REFERENCE_TIME>((due - now + 9999) / 10000, kIdleWaitMs));
}

}  // namespace

bool SdlCanShow(AVPixelFormat format) { return SdlFormatOf(format) != SDL_PIXELFORMAT_UNKNOWN; }

struct SdlVideoWindow::Sdl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    Uint32 windowId = 0;
    bool hasPicture = false;
};

SdlVideoWindow::SdlVideoWindow(int width, int height, AVPixelFormat format, Events events)
    : m_width(width), m_height(height), m_format(format), m_events(std::move(events)), m_sdl(std::make_unique<Sdl>())
{
}

std::unique_ptr<SdlVideoWindow> SdlVideoWindow::Open(int width, int height, AVPixelFormat format, Events events)
{
    if (!SdlCanShow(format) || width <= 0 || height <= 0) return nullptr;
    std::unique_ptr<SdlVideoWindow> window(new SdlVideoWindow(width, height, format, std::move(events)));
    try {
        window->m_thread = std::thread([w = window.get()] { w->Run(); });
    } catch (const std::system_error&) {
        return nullptr;  // no thread, no window
    }
    std::unique_lock<std::mutex> hold(window->m_lock);
    window->m_changed.wait(hold, [&] { return window->m_phase != Phase::Opening; });
    if (window->m_phase == Phase::Failed) {
        hold.unlock();
        window->m_thread.join();
        return nullptr;
    }
    return window;
}

SdlVideoWindow::~SdlVideoWindow()
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        Wake();
        m_quit = true;
        m_changed.notify_all();
    }
    if (m_thread.joinable()) m_thread.join();
}

// Callers hold m_lock. Pushing an event is SDL's thread-safe way to end the window thread's wait.
void SdlVideoWindow::Wake()
{
    if (m_phase != Phase::Ready || m_quit) return;
    SDL_Event event{};
    event.type = g_wakeEvent.load();
    SDL_PushEvent(&event);
}

void SdlVideoWindow::Start(REFERENCE_TIME start)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_start = m_runStart = start;
    m_running = true;
    m_endOfStream = false;
    m_completed = false;
    m_showRequested = true;
    m_drawn = 0;
    m_dropped = 0;
    m_firstFrameDelayMs = -1;
    Wake();
}

void SdlVideoWindow::Stop()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_running = false;
    m_queue.clear();
    m_changed.notify_all();
    Wake();
}

HRESULT SdlVideoWindow::Push(const AVFrame* frame, REFERENCE_TIME start, REFERENCE_TIME stop)
{
    FramePtr copy(av_frame_alloc());
    if (!copy || av_frame_ref(copy.get(), frame) < 0) return E_OUTOFMEMORY;
    std::unique_lock<std::mutex> hold(m_lock);
    m_changed.wait(hold, [&] { return !m_running || m_closed || m_quit || m_queue.size() < kQueueLength; });
    if (!m_running || m_closed || m_quit) return S_FALSE;
    m_queue.push_back({std::move(copy), start, stop});
    Wake();
    return S_OK;
}

void SdlVideoWindow::EndOfStream()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_endOfStream = true;
    Wake();
}

int SdlVideoWindow::FramesDrawn() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_drawn;
}

int SdlVideoWindow::FramesDropped() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_dropped;
}

int SdlVideoWindow::FirstFrameDelayMs() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_firstFrameDelayMs;
}

bool SdlVideoWindow::CreateWindow()
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Software rendering costs least on a virtual display, and so does handing its pictures to the
    // X server directly rather than through an OpenGL texture (SDL's default for the window's
    // framebuffer). Explicit SDL_RENDER_DRIVER / SDL_FRAMEBUFFER_ACCELERATION settings win.
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    {
        static std::mutex initLock;  // two windows may open at once on two threads
        std::lock_guard<std::mutex> hold(initLock);
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    }
    Uint32 expected = 0;
    const Uint32 registered = SDL_RegisterEvents(1);
    g_wakeEvent.compare_exchange_strong(expected, registered != static_cast<Uint32>(-1) ? registered : static_cast<Uint32>(SDL_USEREVENT));
    Sdl& sdl = *m_sdl;
    sdl.window = SDL_CreateWindow("Video Renderer", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, m_width, m_height,
                                  SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (sdl.window) sdl.renderer = SDL_CreateRenderer(sdl.window, -1, 0);
    if (sdl.renderer) sdl.texture = SDL_CreateTexture(sdl.renderer, SdlFormatOf(m_format), SDL_TEXTUREACCESS_STREAMING, m_width, m_height);
    if (!sdl.texture) return false;
    // Video is opaque: SDL would otherwise blend RGB32 pictures by their alpha, pixel by pixel.
    SDL_SetTextureBlendMode(sdl.texture, SDL_BLENDMODE_NONE);
    sdl.windowId = SDL_GetWindowID(sdl.window);
    return true;
}

void SdlVideoWindow::DestroyWindow()
{
    Sdl& sdl = *m_sdl;
    if (sdl.texture) SDL_DestroyTexture(sdl.texture);
    if (sdl.renderer) SDL_DestroyRenderer(sdl.renderer);
    if (sdl.window) SDL_DestroyWindow(sdl.window);
    sdl = Sdl();
    // SDL's video stays initialised for the life of the process, as a platform's window system
    // does: quitting it unloads the X and session-bus libraries SDL loaded at run time, whose
    // process-lifetime allocations would then show up as leaks without a name.
}

// The window thread: owns every SDL object from creation to destruction.
void SdlVideoWindow::Run() noexcept
{
    bool created = false;
    try {
        created = CreateWindow();
        SetPhase(created ? Phase::Ready : Phase::Failed);
        if (created) Pump();
    } catch (...) {
        Break(created);
    }
    DestroyWindow();
    // This thread is not one of SDL's: its thread-local state (error text) is freed here.
    SDL_TLSCleanup();
}

void SdlVideoWindow::SetPhase(Phase phase)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_phase = phase;
    m_changed.notify_all();
}

void SdlVideoWindow::Pump()
{
    for (;;) {
        bool show = false;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            if (m_quit) break;
            show = std::exchange(m_showRequested, false) && !m_closed;
        }
        if (show) {
            SDL_ShowWindow(m_sdl->window);
            Redraw();
        }
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, PresentDue())) {
            HandleEvent(&event);
            while (SDL_PollEvent(&event)) HandleEvent(&event);
        }
    }
}

// After a failure inside the window thread: refuses further frames, ends playback with an error and
// waits until the window is let go, so that whoever owns it still joins a live thread.
void SdlVideoWindow::Break(bool created) noexcept
{
    try {
        if (!created) {
            SetPhase(Phase::Failed);
            return;
        }
        bool report = false;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            report = m_running && !m_completed && !m_closed;
            m_closed = true;
            m_queue.clear();
            m_changed.notify_all();
        }
        if (report && m_events.failed) m_events.failed();
        std::unique_lock<std::mutex> hold(m_lock);
        m_changed.wait(hold, [&] { return m_quit; });
    } catch (...) {
        // Nothing is left to tell anyone; the owner's join still ends the thread.
    }
}

void SdlVideoWindow::HandleEvent(const void* raw)
{
    const SDL_Event& event = *static_cast<const SDL_Event*>(raw);
    if (event.type != SDL_WINDOWEVENT || event.window.windowID != m_sdl->windowId) return;
    switch (event.window.event) {
    case SDL_WINDOWEVENT_CLOSE: {
        SDL_HideWindow(m_sdl->window);
        bool abort = false;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            abort = m_running && !m_completed && !m_closed;
            m_closed = true;
            m_queue.clear();
            m_changed.notify_all();
        }
        if (abort && m_events.userClosed) m_events.userClosed();
        break;
    }
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        Redraw();
        break;
    default:
        break;
    }
}

int SdlVideoWindow::PresentDue()
{
    std::unique_lock<std::mutex> hold(m_lock);
    if (!m_running || m_closed) return kIdleWaitMs;
    const REFERENCE_TIME now = ReferenceClockNow();
    // The stream's clock starts with its first frame: when decoding starts up later than Run, the
    // origin moves rather than the first frames being dropped as late (the platform prerolls its
    // renderers before it starts the clock, to the same effect).
    if (m_drawn == 0 && !m_queue.empty() && now > m_start + m_queue.front().start) m_start = now - m_queue.front().start;
    // A frame whose successor is already due is late: skip it to catch up with the clock.
    while (m_queue.size() >= 2 && now + kEarlyTolerance >= m_start + m_queue[1].start) {
        m_queue.pop_front();
        ++m_dropped;
        m_changed.notify_all();
    }
    if (!m_queue.empty()) {
        const REFERENCE_TIME due = m_start + m_queue.front().start;
        if (now + kEarlyTolerance < due) return MillisecondsUntil(due, now);
        Queued next = std::move(m_queue.front());
        m_queue.pop_front();
        m_changed.notify_all();
        hold.unlock();
        Present(next.frame.get());
        hold.lock();
        if (++m_drawn == 1) m_firstFrameDelayMs = static_cast<int>((ReferenceClockNow() - m_runStart) / 10000);
        m_lastStop = next.stop;
        return 0;
    }
    if (m_endOfStream && !m_completed) {
        const REFERENCE_TIME end = m_start + m_lastStop;
        if (now < end) return MillisecondsUntil(end, now);
        m_completed = true;
        hold.unlock();
        if (m_events.completed) m_events.completed();
    }
    return kIdleWaitMs;
}

void SdlVideoWindow::Present(const AVFrame* f)
{
    Sdl& sdl = *m_sdl;
    int ok = -1;
    // Which YUV-to-RGB matrix and range SDL applies; process-wide in SDL, so set for each frame.
    if (f->color_range == AVCOL_RANGE_JPEG) {
        SDL_SetYUVConversionMode(SDL_YUV_CONVERSION_JPEG);
    } else if (f->colorspace == AVCOL_SPC_BT709) {
        SDL_SetYUVConversionMode(SDL_YUV_CONVERSION_BT709);
    } else if (f->colorspace == AVCOL_SPC_BT470BG || f->colorspace == AVCOL_SPC_SMPTE170M) {
        SDL_SetYUVConversionMode(SDL_YUV_CONVERSION_BT601);
    } else {
        SDL_SetYUVConversionMode(SDL_YUV_CONVERSION_AUTOMATIC);
    }
    switch (SdlFormatOf(m_format)) {
    case SDL_PIXELFORMAT_IYUV:
        ok = SDL_UpdateYUVTexture(sdl.texture, nullptr, f->data[0], f->linesize[0], f->data[1], f->linesize[1],
                                  f->data[2], f->linesize[2]);
        break;
    case SDL_PIXELFORMAT_NV12:
        ok = SDL_UpdateNVTexture(sdl.texture, nullptr, f->data[0], f->linesize[0], f->data[1], f->linesize[1]);
        break;
    default:
        ok = SDL_UpdateTexture(sdl.texture, nullptr, f->data[0], f->linesize[0]);
        break;
    }
    if (ok == 0) sdl.hasPicture = true;
    Redraw();
}

// Draws the last picture, scaled to the window with its proportions kept.
void SdlVideoWindow::Redraw()
{
    Sdl& sdl = *m_sdl;
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(sdl.renderer, &outW, &outH);
    SDL_Rect target{0, 0, outW, outH};
    if (outW > 0 && outH > 0) {
        if (static_cast<long long>(outW) * m_height > static_cast<long long>(outH) * m_width) {
            target.w = static_cast<int>(static_cast<long long>(outH) * m_width / m_height);
            target.x = (outW - target.w) / 2;
        } else {
            target.h = static_cast<int>(static_cast<long long>(outW) * m_height / m_width);
            target.y = (outH - target.h) / 2;
        }
    }
    // Black bars only where the picture leaves room: a full-window clear would cost a pass over
    // every pixel of every frame.
    if (!sdl.hasPicture || target.w != outW || target.h != outH) {
        SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
        SDL_RenderClear(sdl.renderer);
    }
    if (sdl.hasPicture && outW > 0 && outH > 0) SDL_RenderCopy(sdl.renderer, sdl.texture, nullptr, &target);
    SDL_RenderPresent(sdl.renderer);
}
