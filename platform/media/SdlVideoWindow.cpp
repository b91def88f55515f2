#include "platform/media/SdlVideoWindow.h"

#include <SDL.h>

#include <cstring>
#include <utility>

SdlVideoWindow::SdlVideoWindow(int width, int height, AVPixelFormat format, Events events, std::shared_ptr<SdlDisplay> display)
    : m_width(width), m_height(height), m_format(format), m_events(std::move(events)), m_display(std::move(display))
{
}

std::unique_ptr<SdlVideoWindow> SdlVideoWindow::Open(int width, int height, AVPixelFormat format, Events events)
{
    if (!SdlCanShow(format) || width <= 0 || height <= 0) return nullptr;
    std::shared_ptr<SdlDisplay> display = SdlDisplay::Acquire();
    if (!display) return nullptr;
    std::unique_ptr<SdlVideoWindow> window(new SdlVideoWindow(width, height, format, std::move(events), display));
    bool created = false;
    display->Call([&] { created = window->Create(); });
    return created ? std::move(window) : nullptr;
}

SdlVideoWindow::~SdlVideoWindow()
{
    m_scheduler.Close();
    m_display->Call([this] { Destroy(); });
}

// On the display thread; whatever it made stays for Destroy when it fails half-way.
bool SdlVideoWindow::Create()
{
    m_window = SDL_CreateWindow("Video Renderer", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, m_width, m_height,
                                SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (m_window) m_renderer = SDL_CreateRenderer(m_window, -1, 0);
    if (m_renderer) m_texture = SDL_CreateTexture(m_renderer, SdlPixelFormatOf(m_format), SDL_TEXTUREACCESS_STREAMING, m_width, m_height);
    if (!m_texture) return false;
    // Video is opaque: SDL would otherwise blend RGB32 pictures by their alpha, pixel by pixel.
    SDL_SetTextureBlendMode(m_texture, SDL_BLENDMODE_NONE);
    m_windowId = SDL_GetWindowID(m_window);
    m_display->Attach(m_windowId, this);
    Prime();
    return true;
}

// The window's and the texture's pixels are written once while the window is hidden: the first
// touch of a picture's worth of fresh memory costs a page fault per page, which would otherwise
// delay the first frame (hundreds of milliseconds at 3840x2160 on a busy machine). The texture's
// content is never shown: the first frame replaces it.
void SdlVideoWindow::Prime()
{
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(m_texture, nullptr, &pixels, &pitch) == 0) {
        if (pixels && pitch > 0) std::memset(pixels, 0, static_cast<size_t>(pitch) * static_cast<size_t>(m_height));
        SDL_UnlockTexture(m_texture);  // where SDL converts the texture, this fills its converted copy too
    }
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    SDL_RenderFlush(m_renderer);
}

void SdlVideoWindow::Destroy()
{
    if (m_windowId != 0) m_display->Detach(m_windowId);
    if (m_texture) SDL_DestroyTexture(m_texture);
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_window) SDL_DestroyWindow(m_window);
    m_texture = nullptr;
    m_renderer = nullptr;
    m_window = nullptr;
    m_windowId = 0;
    // SDL's video stays initialised for the life of the process, as a platform's window system
    // does: quitting it unloads the X and session-bus libraries SDL loaded at run time, whose
    // process-lifetime allocations would then show up as leaks without a name.
}

void SdlVideoWindow::SetTitle(const std::string& title)
{
    m_display->Call([&] {
        if (m_window) SDL_SetWindowTitle(m_window, title.c_str());
    });
}

void SdlVideoWindow::Start(REFERENCE_TIME start)
{
    m_scheduler.Run(start);
    m_display->Wake();
}

void SdlVideoWindow::Pause()
{
    m_scheduler.Pause();
    m_display->Wake();
}

void SdlVideoWindow::Stop()
{
    m_scheduler.Stop();
    m_display->Wake();
}

HRESULT SdlVideoWindow::Push(const AVFrame* frame, REFERENCE_TIME start, REFERENCE_TIME stop)
{
    FramePtr copy(av_frame_alloc());
    if (!copy || av_frame_ref(copy.get(), frame) < 0) return E_OUTOFMEMORY;
    const HRESULT hr = m_scheduler.Push(std::move(copy), start, stop);
    if (hr == S_OK) m_display->Wake();
    return hr;
}

void SdlVideoWindow::EndOfStream()
{
    m_scheduler.EndOfStream();
    m_display->Wake();
}

int SdlVideoWindow::Service()
{
    if (m_gone) return FrameScheduler::kIdleWaitMs;
    try {
        for (;;) {
            FrameScheduler::Step step = m_scheduler.Next(ReferenceClockNow());
            switch (step.kind) {
            case FrameScheduler::Step::Show:
                Present(step.frame.get());
                m_scheduler.Shown(ReferenceClockNow());
                continue;  // the next may be due already
            case FrameScheduler::Step::Complete:
                if (m_events.completed) m_events.completed();
                return FrameScheduler::kIdleWaitMs;
            case FrameScheduler::Step::Wait:
                return step.waitMs;
            }
        }
    } catch (...) {
        // Ends playback with an error; the window stays until its owner lets it go.
        Close(m_events.failed);
    }
    return FrameScheduler::kIdleWaitMs;
}

// Playback ends here, as if the clip were over, reported as `report` when it was under way.
void SdlVideoWindow::Close(const std::function<void()>& report)
{
    m_gone = true;
    if (m_scheduler.Close() && report) report();
}

void SdlVideoWindow::Handle(const SDL_Event& event)
{
    if (m_gone) return;
    if (event.type == SDL_KEYDOWN) {
        if (event.key.repeat) return;  // a held key acts once
        switch (event.key.keysym.sym) {
        case SDLK_SPACE:
            if (m_events.pauseRequested) m_events.pauseRequested();
            return;
        case SDLK_ESCAPE:
        case SDLK_q:
            SDL_HideWindow(m_window);
            Close(m_events.userClosed);
            return;
        case SDLK_f: {
            const bool full = (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
            SDL_SetWindowFullscreen(m_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            Redraw();
            return;
        }
        default:
            return;
        }
    }
    if (event.type != SDL_WINDOWEVENT) return;
    switch (event.window.event) {
    case SDL_WINDOWEVENT_CLOSE:
        SDL_HideWindow(m_window);
        Close(m_events.userClosed);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        Redraw();
        break;
    default:
        break;
    }
}

// Its X window is gone: what is left of it goes at once, so that SDL sends nothing more its way.
void SdlVideoWindow::Lost()
{
    Close(m_events.userClosed);
    Destroy();
}

void SdlVideoWindow::Present(const AVFrame* f)
{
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
    if (SdlUpload(m_texture, m_format, f) == 0) m_hasPicture = true;
    // The window appears with its first picture: shown empty, it would cost a full draw and a round
    // trip to the window system just before the picture's own.
    if (!m_shown && m_hasPicture) {
        SDL_ShowWindow(m_window);
        m_shown = true;
    }
    Redraw();
}

// Draws the last picture, scaled to the window with its proportions kept.
void SdlVideoWindow::Redraw()
{
    if (m_gone) return;
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(m_renderer, &outW, &outH);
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
    if (!m_hasPicture || target.w != outW || target.h != outH) {
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_renderer);
    }
    if (m_hasPicture && outW > 0 && outH > 0) SDL_RenderCopy(m_renderer, m_texture, nullptr, &target);
    SDL_RenderPresent(m_renderer);
}
