#include "platform/media/display/SdlVideoWindow.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

#include "platform/media/display/PictureFile.h"
#include "platform/media/display/PositionBox.h"
#include "platform/media/display/PositionText.h"
#include "platform/media/display/VideoKeys.h"
#include "platform/media/graph/GraphBasics.h"

namespace {

// How long the position stays on screen, as players show theirs.
constexpr REFERENCE_TIME kPositionShown = kUnitsPerSecond;

}  // namespace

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
    if (m_window) m_output = MakePictureOutput(m_window, m_width, m_height, m_format);
    if (!m_output) return false;
    m_box = std::make_unique<PositionBox>();
    m_windowId = SDL_GetWindowID(m_window);
    m_display->Attach(m_windowId, this);
    return true;
}

void SdlVideoWindow::Destroy()
{
    if (m_windowId != 0) m_display->Detach(m_windowId);
    m_output.reset();
    m_onScreen.reset();
    m_positionShown = false;
    m_box.reset();  // its fonts go on the thread that used them
    if (m_window) SDL_DestroyWindow(m_window);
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

void SdlVideoWindow::SetSourceFile(const std::string& path)
{
    m_display->Call([&] { m_sourceFile = path; });
}

// Resuming and pausing show the position; the pause that cues the graph, before any picture, does
// not.
void SdlVideoWindow::Start(REFERENCE_TIME start)
{
    const bool resuming = m_scheduler.Paused() && m_scheduler.FramesDrawn() > 0;
    m_scheduler.Run(start);
    if (resuming) m_positionAsked = true;
    m_display->Wake();
}

void SdlVideoWindow::Pause()
{
    m_scheduler.Pause();
    if (m_scheduler.FramesDrawn() > 0) m_positionAsked = true;
    m_showAsked = true;
    m_display->Wake();
}

void SdlVideoWindow::BeginFlush()
{
    m_scheduler.BeginFlush();
    m_display->Wake();
}

void SdlVideoWindow::EndFlush()
{
    m_scheduler.EndFlush();
    m_display->Wake();
}

void SdlVideoWindow::Stop()
{
    m_scheduler.Stop();
    m_display->Wake();
}

HRESULT SdlVideoWindow::Push(const AVFrame* frame, REFERENCE_TIME start, REFERENCE_TIME stop, long segment, bool preroll)
{
    FramePtr copy(av_frame_alloc());
    if (!copy || av_frame_ref(copy.get(), frame) < 0) return E_OUTOFMEMORY;
    // A frame behind others is due after them, and the display thread already waits for the first:
    // waking it for every frame would cost a round trip through the window system each time.
    bool first = false;
    const HRESULT hr = m_scheduler.Push(std::move(copy), start, stop, segment, &first, preroll);
    if (hr == S_OK && first) m_display->Wake();
    return hr;
}

void SdlVideoWindow::EndOfStream(long segment)
{
    m_scheduler.EndOfStream(segment);
    m_display->Wake();
}

bool SdlVideoWindow::StepForward()
{
    const bool stepping = m_scheduler.StepForward();
    if (stepping) m_display->Wake();
    return stepping;
}

bool SdlVideoWindow::StepBack()
{
    const bool stepping = m_scheduler.StepBack();
    if (stepping) m_display->Wake();
    return stepping;
}

int SdlVideoWindow::Service()
{
    if (m_gone) return FrameScheduler::kIdleWaitMs;
    try {
        if (m_showAsked.exchange(false)) Show();
        if (m_positionAsked.exchange(false)) ShowPosition();
        for (;;) {
            FrameScheduler::Step step = m_scheduler.Next(ReferenceClockNow());
            switch (step.kind) {
            case FrameScheduler::Step::Show:
                Present(std::move(step.frame), step.prepared);
                m_scheduler.Shown(ReferenceClockNow());
                // The picture goes up first, its position just after it.
                if (step.afterSeek) ShowPosition();
                continue;  // the next may be due already
            case FrameScheduler::Step::Complete:
                if (m_events.completed) m_events.completed(step.segment);
                return KeepPosition(FrameScheduler::kIdleWaitMs);
            case FrameScheduler::Step::Wait:
                if (TakeFirstFrameAhead()) continue;  // that took a while: ask again
                return KeepPosition(step.waitMs);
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

void SdlVideoWindow::AskToSeek(REFERENCE_TIME amount, DWORD flags, bool repeat)
{
    if (!m_events.seekRequested) return;
    // A held key repeats faster than a clip can move: it asks again once the last move is on screen.
    if (repeat && m_scheduler.SeekOutstanding()) return;
    ++m_requests;
    m_scheduler.SeekAsked();
    m_events.seekRequested(amount, flags);
}

void SdlVideoWindow::AskToStep(int frames, bool repeat)
{
    if (!m_events.stepRequested) return;
    // Likewise: each step of a held key comes once the last one's picture is up.
    if (repeat && m_scheduler.StepOutstanding()) return;
    ++m_requests;
    m_scheduler.StepAsked();
    m_events.stepRequested(frames);
}

// The picture itself, not the window's pixels: at the clip's size, without the box over it. The
// message replaces the position for a second.
void SdlVideoWindow::SaveShownPicture()
{
    if (!m_onScreen) return;
    const SavedPicture saved = SavePicture(*m_onScreen, m_sourceFile, m_scheduler.Position());
    ShowText(saved.Message());
}

void SdlVideoWindow::ShowPosition()
{
    const REFERENCE_TIME position = m_scheduler.Position();
    const REFERENCE_TIME frame = m_frameDuration;
    // Paused, the picture is looked at: which one it is, to the frame.
    ShowText(m_scheduler.Paused() && frame > 0 ? PositionTextWithFrame(position, m_duration, frame)
                                               : PositionText(position, m_duration));
}

void SdlVideoWindow::ShowText(const std::string& text)
{
    if (!m_output) return;
    int width = 0, height = 0;
    SDL_GetWindowSize(m_window, &width, &height);
    SDL_Surface* box = m_box ? m_box->Draw(text, height) : nullptr;
    m_output->SetOverlay(box);
    m_positionShown = box != nullptr;
    m_positionUntil = ReferenceClockNow() + kPositionShown;
}

int SdlVideoWindow::KeepPosition(int waitMs)
{
    if (!m_positionShown) return waitMs;
    const REFERENCE_TIME now = ReferenceClockNow();
    if (now < m_positionUntil) return std::min<int>(waitMs, static_cast<int>(MillisecondsUpTo(m_positionUntil - now)));
    m_output->SetOverlay(nullptr);
    m_box->Clear();
    m_positionShown = false;
    return waitMs;
}

void SdlVideoWindow::Handle(const SDL_Event& event)
{
    if (m_gone) return;
    if (event.type == SDL_KEYDOWN) {
        const KeyAction action = ActionOfKey(event.key.keysym.sym, event.key.keysym.mod);
        const bool repeat = event.key.repeat != 0;
        if (repeat && !action.repeats) return;  // any other held key acts once
        switch (action.kind) {
        case KeyAction::Move:
            AskToSeek(action.amount, action.flags, repeat);
            return;
        case KeyAction::Step:
            AskToStep(action.frames, repeat);
            return;
        case KeyAction::TogglePause:
            if (m_events.pauseRequested) m_events.pauseRequested();
            return;
        case KeyAction::Close:
            ++m_requests;
            SDL_HideWindow(m_window);
            Close(m_events.userClosed);
            return;
        case KeyAction::FullScreen: {
            const bool full = (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
            SDL_SetWindowFullscreen(m_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            m_output->Repaint();
            return;
        }
        case KeyAction::SavePicture:
            SaveShownPicture();
            return;
        case KeyAction::None:
            return;
        }
        return;
    }
    if (event.type != SDL_WINDOWEVENT) return;
    switch (event.window.event) {
    case SDL_WINDOWEVENT_CLOSE:
        ++m_requests;
        SDL_HideWindow(m_window);
        Close(m_events.userClosed);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        m_output->Present();
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        m_output->Repaint();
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

// The window appears as playback is cued, black until its first picture: the window system maps
// it, and takes in its first full-window picture (far slower than any after it), while the first
// frame decodes.
void SdlVideoWindow::Show()
{
    if (m_shown) return;
    SDL_ShowWindow(m_window);
    m_shown = true;
    m_output->Present();
}

// While the graph cues, once the window is up (black): the first frame is converted into the
// window's buffer, or uploaded, before the clock starts, so that Run only has it put on screen.
bool SdlVideoWindow::TakeFirstFrameAhead()
{
    if (!m_shown) return false;
    FramePtr first = m_scheduler.FirstFrameAhead();
    if (!first) return false;
    m_aheadTaken = m_output->Take(std::move(first));
    return true;
}

void SdlVideoWindow::Present(FramePtr frame, bool prepared)
{
    if (frame) m_onScreen.reset(av_frame_clone(frame.get()));
    const bool taken = prepared && m_aheadTaken;
    m_aheadTaken = false;
    if (!taken && !m_output->Take(std::move(frame))) return;
    if (m_shown) {
        m_output->Present();
    } else {
        Show();
    }
}
