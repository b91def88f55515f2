/*
 * Shows decoded frames in an SDL window and turns the window's requests into graph events. The
 * input pin opens the window when a connection completes and closes it when the connection breaks,
 * so calls arriving in between have to cope with there being none. Samples, segments, flushes and
 * the end of the stream go from the pin to the window; run, pause and stop reach it through the
 * filter's state hooks. Seeks and back steps start from the window's position and are carried out
 * by the input's peer.
 */
#include "platform/media/filters/VideoRenderer.h"

#include <algorithm>

#include "platform/media/filters/FilterInternal.h"
#include "platform/media/display/SdlVideoWindow.h"
#include "platform/win/TextConversion.h"

namespace {

class VideoRenderer;

class RendererInputPin final : public MemInputPin {
public:
    explicit RendererInputPin(VideoRenderer& renderer);

    HRESULT Receive(const MediaSample& sample) override;
    HRESULT EndOfStream(long segment) override;
    HRESULT BeginFlush() override;
    HRESULT EndFlush() override;
    HRESULT NewSegment(long segment, REFERENCE_TIME exactFrom) override;

protected:
    HRESULT CheckMediaType(const MediaType& type) override
    {
        // The type is turned down here when SDL cannot show its pixel format or a dimension is not
        // positive, so OpenWindow is not asked for such a window.
        const AVPixelFormat format = PixelFormatOfSubtype(type.subtype);
        return type.majortype == MEDIATYPE_Video && SdlCanShow(format) && type.width > 0 && type.height > 0
                   ? S_OK
                   : VFW_E_TYPE_NOT_ACCEPTED;
    }
    HRESULT CompleteConnect(IPin* peer) override;
    void BreakConnect() override;

private:
    VideoRenderer& m_renderer;
};

class VideoRenderer final : public ComObject<VideoRenderer, BaseFilter, IQualProp, IVideoWindow, IMediaSeeking, IFrameStep> {
public:
    // AddPin takes ownership of the pin, so m_input is a plain pointer that stays valid for the
    // filter's lifetime.
    VideoRenderer() : ComObject(std::in_place, CLSID_VideoRenderer) { m_input = static_cast<RendererInputPin*>(AddPin(std::make_unique<RendererInputPin>(*this))); }

    // Each result is cast to its exact interface before it becomes a void pointer: with several
    // bases each has its own address, and the caller cannot adjust the pointer afterwards.
    void* FindInterface(REFIID iid)
    {
        if (iid == IID_IBaseFilter) return static_cast<IBaseFilter*>(this);
        if (iid == IID_IQualProp) return static_cast<IQualProp*>(this);
        if (iid == IID_IVideoWindow) return static_cast<IVideoWindow*>(this);
        if (iid == IID_IMediaSeeking) return static_cast<IMediaSeeking*>(this);
        if (iid == IID_IFrameStep) return static_cast<IFrameStep*>(this);
        return nullptr;
    }

    // Seeking is carried out upstream; the renderer knows where the picture on screen is.
    HRESULT GetDuration(LONGLONG* duration) override
    {
        if (!duration) return E_POINTER;
        // Comes with a reference, which is released once the call upstream has returned.
        IStreamSeeking* upstream = UpstreamSeeking(*m_input);
        if (!upstream) return E_NOTIMPL;
        const HRESULT hr = upstream->GetDuration(duration);
        upstream->Release();
        return hr;
    }
    HRESULT GetCurrentPosition(LONGLONG* position) override
    {
        if (!position) return E_POINTER;
        if (!m_window) return VFW_E_NOT_CONNECTED;
        *position = m_window->Position();
        return S_OK;
    }
    HRESULT SetPositions(LONGLONG* position, DWORD flags) override
    {
        if (!position) return E_POINTER;
        if (!m_window) return VFW_E_NOT_CONNECTED;
        if (State() == State_Stopped) return VFW_E_WRONG_STATE;
        IStreamSeeking* upstream = UpstreamSeeking(*m_input);
        if (!upstream) {
            // From here on a failed move is reported to the window through SeekEnded, both for a
            // missing upstream and for a failed Seek; the checks above return without it.
            m_window->SeekEnded();
            return E_NOTIMPL;
        }
        SeekOrder order;
        order.current = m_window->Position();
        // A relative amount counts from the picture on screen, and the result is held at 0: from
        // 50,000,000 a move of -80,000,000 would give -30,000,000 and becomes 0.
        order.target = std::max<REFERENCE_TIME>((flags & SEEK_RELATIVE) ? order.current + *position : *position, 0);
        order.exact = (flags & SEEK_EXACT) != 0;
        // A newer key, or the window closing, makes a long search give up.
        SdlVideoWindow* window = m_window.get();
        // The request count is captured once, when the order is built, and any later change of it
        // abandons the search. The window is held by a bare pointer, so the order must not be used
        // after the window is gone.
        order.abandoned = [window, asked = window->Requests()] { return window->Requests() != asked || window->Closed(); };
        REFERENCE_TIME landed = order.target;
        const HRESULT hr = upstream->Seek(order, &landed);
        upstream->Release();
        if (FAILED(hr)) {
            m_window->SeekEnded();
        } else {
            *position = landed;
        }
        return hr;
    }

    // Paused by the graph. Back, the kept picture before the one on screen, or the move exactly to
    // it: the last picture that starts before the one on screen.
    HRESULT Step(LONG frames) override
    {
        if (!m_window) return VFW_E_NOT_CONNECTED;
        if (State() == State_Stopped) return VFW_E_WRONG_STATE;
        // Only the sign of `frames` matters: 1 and 5 both make a single forward step, anything
        // else goes back. S_OK means the window could do the step itself, without a seek.
        if (frames > 0 ? m_window->StepForward() : m_window->StepBack()) return S_OK;
        const REFERENCE_TIME position = m_window->Position();
        // Only a back step falls through to a seek. A forward step the window could not make, or a
        // back step from time 0, ends here with S_FALSE.
        if (frames > 0 || position <= 0) {
            m_window->StepEnded();
            return S_FALSE;
        }
        // One unit before the current picture lies within the previous one: if the picture on
        // screen starts at 400,000, the exact target 399,999 lands on the picture shown up to
        // then.
        LONGLONG target = position - 1;
        const HRESULT hr = SetPositions(&target, SEEK_ABSOLUTE | SEEK_EXACT);
        if (FAILED(hr)) m_window->StepEnded();
        return hr;
    }

    // Paused from Stopped, the renderer is cued once it holds the first frame to show.
    HRESULT GetState(DWORD timeoutMs, FILTER_STATE* state) override
    {
        const HRESULT hr = BaseFilter::GetState(timeoutMs, state);
        if (FAILED(hr) || *state != State_Paused || !m_window) return hr;
        // The wait is capped at kLongestCueMs before the cast: INFINITE would otherwise turn into
        // a negative int, and now waits 60000 ms at most.
        const int waitMs = timeoutMs > static_cast<DWORD>(kLongestCueMs) ? kLongestCueMs : static_cast<int>(timeoutMs);
        // VFW_S_STATE_INTERMEDIATE is a success code, so a caller that tests only with FAILED
        // takes an uncued renderer for a ready one.
        return m_window->WaitForFirstFrame(waitMs) ? S_OK : VFW_S_STATE_INTERMEDIATE;
    }

    HRESULT get_FramesDroppedInRenderer(int* frames) override
    {
        if (!frames) return E_POINTER;
        *frames = m_window ? m_window->FramesDropped() : 0;
        return S_OK;
    }
    HRESULT get_FramesDrawn(int* frames) override
    {
        if (!frames) return E_POINTER;
        *frames = m_window ? m_window->FramesDrawn() : 0;
        return S_OK;
    }
    HRESULT get_FirstFrameDelay(int* ms) override
    {
        if (!ms) return E_POINTER;
        *ms = m_window ? m_window->FirstFrameDelayMs() : -1;
        // A negative delay means there is no first frame to measure yet, or no window; the caller
        // still gets the value, with S_FALSE.
        return *ms >= 0 ? S_OK : S_FALSE;
    }

    // SDL takes titles in UTF-8, whatever the process's code page; file names are UTF-8 too.
    HRESULT put_Caption(LPCWSTR caption) override
    {
        std::string title;
        const HRESULT hr = Utf8Of(caption, &title);
        // Utf8Of fails when there is no window, so success also guarantees that m_window can be
        // used here.
        if (SUCCEEDED(hr)) m_window->SetTitle(title);
        return hr;
    }
    HRESULT put_SourceFile(LPCWSTR path) override
    {
        std::string file;
        const HRESULT hr = Utf8Of(path, &file);
        if (SUCCEEDED(hr)) m_window->SetSourceFile(file);
        return hr;
    }

    HRESULT OpenWindow(const MediaType& type)
    {
        SdlVideoWindow::Events events;
        // The callbacks capture the filter without a reference; the filter owns the window that
        // holds them. They only post events, leaving it to the graph to act on them.
        events.completed = [this](long segment) { NotifyEvent(EC_COMPLETE, segment); };
        events.userClosed = [this] { NotifyEvent(EC_USERABORT); };
        events.failed = [this] { NotifyEvent(EC_ERRORABORT); };
        events.pauseRequested = [this] { NotifyEvent(EC_PAUSE_TOGGLE_REQUESTED); };
        events.seekRequested = [this](REFERENCE_TIME amount, DWORD flags) {
            NotifyEvent(EC_SEEK_REQUESTED, static_cast<LONG_PTR>(amount), static_cast<LONG_PTR>(flags));
        };
        events.stepRequested = [this](int frames) { NotifyEvent(EC_STEP_REQUESTED, frames); };
        m_window = SdlVideoWindow::Open(type.width, type.height, PixelFormatOfSubtype(type.subtype), std::move(events));
        // Failing here makes CompleteConnect fail, which undoes the connection.
        if (!m_window) return VFW_E_TYPE_NOT_ACCEPTED;
        REFERENCE_TIME duration = -1;
        // An unknown duration is passed on as -1 and does not fail the connection.
        if (FAILED(GetDuration(&duration))) duration = -1;
        m_window->SetDuration(duration);
        const AVRational rate = type.frameRate;
        // The duration is the inverse of the rate: 25/1 becomes one tick of 1/25 second, or
        // 400,000 units. An unknown rate gives 0.
        m_window->SetFrameDuration(rate.num > 0 && rate.den > 0 ? ToReferenceTime(1, av_inv_q(rate)) : 0);
        return S_OK;
    }
    void CloseWindow() { m_window.reset(); }
    SdlVideoWindow* Window() const { return m_window.get(); }

protected:
    HRESULT OnRun(REFERENCE_TIME start) override
    {
        if (m_window) m_window->Start(start);
        return S_OK;
    }
    void OnStop() override
    {
        if (m_window) m_window->Stop();
    }
    void OnPause() override
    {
        if (m_window) m_window->Pause();
    }
    // `start` has already been moved by the time paused, so resuming needs nothing beyond what a
    // first run does.
    HRESULT OnResume(REFERENCE_TIME start) override { return OnRun(start); }

private:
    HRESULT Utf8Of(LPCWSTR text, std::string* utf8) const
    {
        if (!text) return E_POINTER;
        if (!m_window) return VFW_E_NOT_CONNECTED;
        // A length of -1 makes the count include the terminator: "abc" needs 4 bytes. The string
        // is sized for all 4 so the second call can write them, then cut to 3.
        const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
        if (bytes <= 0) return E_INVALIDARG;
        utf8->assign(static_cast<size_t>(bytes), '\0');
        WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8->data(), bytes, nullptr, nullptr);
        utf8->resize(static_cast<size_t>(bytes) - 1);
        return S_OK;
    }

    static constexpr int kLongestCueMs = 60000;
    friend class ComObject<VideoRenderer, BaseFilter, IQualProp, IVideoWindow, IMediaSeeking, IFrameStep>;
    ~VideoRenderer() override = default;

    RendererInputPin* m_input;
    std::unique_ptr<SdlVideoWindow> m_window;  // exists while the input is connected
};

RendererInputPin::RendererInputPin(VideoRenderer& renderer) : MemInputPin(renderer, PINDIR_INPUT, u"Input"), m_renderer(renderer) {}

// Relies on Type() already holding the agreed type when this hook is called.
HRESULT RendererInputPin::CompleteConnect(IPin*) { return m_renderer.OpenWindow(Type()); }
void RendererInputPin::BreakConnect() { m_renderer.CloseWindow(); }

HRESULT RendererInputPin::Receive(const MediaSample& sample)
{
    SdlVideoWindow* window = m_renderer.Window();
    if (!sample.frame) return E_POINTER;
    // S_FALSE tells the sender to stop delivering, whereas a missing frame is an error.
    if (!window || m_renderer.State() == State_Stopped) return S_FALSE;
    return window->Push(sample.frame, sample.start, sample.stop, sample.segment, sample.preroll);
}

HRESULT RendererInputPin::EndOfStream(long segment)
{
    // The segment number comes back through the completed callback and goes out with EC_COMPLETE,
    // so the graph can tell which segment ended.
    if (SdlVideoWindow* window = m_renderer.Window()) window->EndOfStream(segment);
    return S_OK;
}

// Completions of earlier segments no longer count from here on (see GraphMailbox).
HRESULT RendererInputPin::NewSegment(long segment, REFERENCE_TIME)
{
    // The window learns of the segment before the graph does; the event is posted even when there
    // is no window.
    if (SdlVideoWindow* window = m_renderer.Window()) window->NewSegment(segment);
    m_renderer.NotifyEvent(EC_SEGMENT_STARTED, segment);
    return S_OK;
}

HRESULT RendererInputPin::BeginFlush()
{
    if (SdlVideoWindow* window = m_renderer.Window()) window->BeginFlush();
    return S_OK;
}

HRESULT RendererInputPin::EndFlush()
{
    if (SdlVideoWindow* window = m_renderer.Window()) window->EndFlush();
    return S_OK;
}

}  // namespace

HRESULT CreateVideoRenderer(REFIID iid, void** object)
{
    return HandOut(new VideoRenderer, iid, object);
}
