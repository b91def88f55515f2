/*
 * Replaces the renderer and other filters of a graph with test doubles by registering their
 * classes with COM, and checks afterwards that COM was left balanced. Samples come in through the
 * recording pin, which notes a few pixels of each accepted frame in a shared Recording and then
 * blocks once the current segment is full. A flush releases the blocked thread, and its end opens
 * the next segment. The Recording's lock guards the frames, the counters and the pin's own state,
 * and its condition variable wakes both the pin and waiting tests. Seeks enter at the renderer,
 * which adds its last position and passes them upstream.
 */
#include "VideoFixtures.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>

std::string Clip(const std::string& name) { return std::string(MORVANE_CLIP_DIR) + "/" + name; }

// Binary mode keeps the bytes unchanged. A file that can't be opened yields an empty string, just
// like an empty file.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

namespace {

class RecordingRenderer;

class RecordingPin final : public MemInputPin {
public:
    RecordingPin(BaseFilter& filter, std::shared_ptr<Recording> recording)
        : MemInputPin(filter, PINDIR_INPUT, u"In"), m_recording(std::move(recording))
    {
    }

    HRESULT Receive(const MediaSample& sample) override
    {
        const AVFrame* f = sample.frame;
        if (!f || f->format != AV_PIX_FMT_BGRA) return E_FAIL;
        // Four bytes per pixel, rows linesize apart: in a 320x240 frame this is row 120, and the
        // centre pixel starts 640 bytes into it.
        const BYTE* middle = f->data[0] + (f->height / 2) * f->linesize[0];
        const BYTE* centre = middle + (f->width / 2) * 4;
        RecordedFrame frame{sample.start, centre[0], centre[1], centre[2], 0, {}, sample.preroll};
        // Keeps the green byte of up to 256 pixels from the left of the middle row.
        for (int x = 0; x < std::min(f->width, 256); ++x) frame.row.push_back(middle[x * 4 + 1]);
        std::unique_lock<std::mutex> hold(m_recording->lock);
        // Held as a full queue holds: a flush, or the renderer stopping, releases it.
        while (!sample.preroll && !m_flushing && InSegment() >= m_recording->holdAfter) {
            if (m_filter.State() == State_Stopped) return S_FALSE;
            // The wait is bounded so that the State() check runs again within about 10 ms even if
            // nobody notifies.
            m_recording->changed.wait_for(hold, std::chrono::milliseconds(10));
        }
        // A flush may have begun before or during the wait; the frame then belongs to the
        // abandoned position and is dropped unrecorded.
        if (m_flushing) return S_FALSE;
        frame.segment = m_recording->flushes;
        m_recording->frames.push_back(std::move(frame));
        // Preroll frames are recorded but don't move the position that relative seeks start from.
        if (!sample.preroll) m_last = sample.start;
        m_recording->changed.notify_all();
        return S_OK;
    }
    HRESULT EndOfStream(long segment) override;
    HRESULT NewSegment(long segment, REFERENCE_TIME) override;
    HRESULT BeginFlush() override
    {
        std::lock_guard<std::mutex> hold(m_recording->lock);
        // Set under the lock and announced, so a Receive blocked on a full segment gives up at
        // once.
        m_flushing = true;
        m_recording->changed.notify_all();
        return S_OK;
    }
    HRESULT EndFlush() override
    {
        std::lock_guard<std::mutex> hold(m_recording->lock);
        m_flushing = false;
        // Counted at the end of the flush, while frames are still refused until the lock is
        // released: frames before the first flush carry segment 0, those after it 1.
        ++m_recording->flushes;
        m_recording->changed.notify_all();
        return S_OK;
    }
    REFERENCE_TIME Last()
    {
        std::lock_guard<std::mutex> hold(m_recording->lock);
        return m_last;
    }

protected:
    HRESULT CheckMediaType(const MediaType& type) override
    {
        // Matches the BGRA check in Receive, which reads four bytes per pixel.
        return type.majortype == MEDIATYPE_Video && type.subtype == MEDIASUBTYPE_RGB32 ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }

private:
    // With the lock held.
    size_t InSegment() const
    {
        // With holdAfter at 3, three frames are taken and the fourth waits; after a flush the
        // count starts again from 0. Preroll frames take no place.
        size_t n = 0;
        for (const RecordedFrame& f : m_recording->frames) n += f.segment == m_recording->flushes && !f.preroll ? 1 : 0;
        return n;
    }

    std::shared_ptr<Recording> m_recording;
    bool m_flushing = false;  // under the recording's lock
    // Start time of the last frame taken that was not preroll, 0 before the first; also under the
    // recording's lock.
    REFERENCE_TIME m_last = 0;
};

class RecordingRenderer final : public ComObject<RecordingRenderer, BaseFilter, IMediaSeeking> {
public:
    explicit RecordingRenderer(std::shared_ptr<Recording> recording) : ComObject(std::in_place, CLSID_RecordingRenderer)
    {
        // The filter takes ownership of the pin; m_pin only borrows it.
        m_pin = static_cast<RecordingPin*>(AddPin(std::make_unique<RecordingPin>(*this, std::move(recording))));
    }
    void* FindInterface(REFIID iid)
    {
        if (iid == IID_IBaseFilter) return static_cast<IBaseFilter*>(this);
        if (iid == IID_IMediaSeeking) return static_cast<IMediaSeeking*>(this);
        return nullptr;
    }

    HRESULT GetDuration(LONGLONG* duration) override
    {
        // The reference obtained here must be released on the way out; with no seekable upstream
        // there is nothing to ask.
        IStreamSeeking* upstream = UpstreamSeeking(*m_pin);
        if (!upstream) return E_NOTIMPL;
        const HRESULT hr = upstream->GetDuration(duration);
        upstream->Release();
        return hr;
    }
    HRESULT GetCurrentPosition(LONGLONG* position) override
    {
        *position = m_pin->Last();
        return S_OK;
    }
    HRESULT SetPositions(LONGLONG* position, DWORD flags) override
    {
        IStreamSeeking* upstream = UpstreamSeeking(*m_pin);
        if (!upstream) return E_NOTIMPL;
        SeekOrder order;
        order.current = m_pin->Last();
        // Negative targets are clamped: at 3 s, a move of -60 s gives -57 s and becomes 0. The
        // input is read here, before Seek receives the same pointer.
        order.target = std::max<REFERENCE_TIME>((flags & SEEK_RELATIVE) ? order.current + *position : *position, 0);
        order.exact = (flags & SEEK_EXACT) != 0;
        const HRESULT hr = upstream->Seek(order, position);
        upstream->Release();
        return hr;
    }

private:
    friend class ComObject<RecordingRenderer, BaseFilter, IMediaSeeking>;
    ~RecordingRenderer() override = default;
    RecordingPin* m_pin;
};

HRESULT RecordingPin::EndOfStream(long segment)
{
    {
        // The lock covers just the counter and is released before the event goes out, so a handler
        // may take it.
        std::lock_guard<std::mutex> hold(m_recording->lock);
        ++m_recording->endOfStreams;
        m_recording->changed.notify_all();
    }
    m_filter.NotifyEvent(EC_COMPLETE, segment);
    return S_OK;
}

HRESULT RecordingPin::NewSegment(long segment, REFERENCE_TIME)
{
    {
        std::lock_guard<std::mutex> hold(m_recording->lock);
        // This is the number given by upstream, kept apart from the flush count that labels
        // frames.
        m_recording->lastSegment = segment;
    }
    m_filter.NotifyEvent(EC_SEGMENT_STARTED, segment);
    return S_OK;
}

class StubPin final : public MemInputPin {
public:
    StubPin(BaseFilter& filter, PIN_DIRECTION direction) : MemInputPin(filter, direction, u"Stub") {}
    HRESULT Receive(const MediaSample&) override { return S_OK; }

protected:
    HRESULT CheckMediaType(const MediaType&) override { return S_OK; }
    bool GetMediaType(int index, MediaType* type) override
    {
        // Offers a single type, video with no subtype set, so enumeration stops after index 0.
        if (index != 0) return false;
        *type = MediaType();
        type->majortype = MEDIATYPE_Video;
        return true;
    }
};

class StubFilter final : public ComObject<StubFilter, BaseFilter, IFileSourceFilter> {
public:
    StubFilter(const std::vector<PIN_DIRECTION>& pins, bool fileSource)
        : ComObject(std::in_place, CLSID_StubFilter), m_fileSource(fileSource)
    {
        for (PIN_DIRECTION direction : pins) AddPin(std::make_unique<StubPin>(*this, direction));
    }
    void* FindInterface(REFIID iid)
    {
        if (iid == IID_IBaseFilter) return static_cast<IBaseFilter*>(this);
        // The interface is always implemented but found only when asked for at construction, so
        // one class can play both source and non-source.
        if (iid == IID_IFileSourceFilter && m_fileSource) return static_cast<IFileSourceFilter*>(this);
        return nullptr;
    }
    HRESULT Load(LPCWSTR, const MediaType*) override { return S_OK; }

private:
    friend class ComObject<StubFilter, BaseFilter, IFileSourceFilter>;
    ~StubFilter() override = default;
    const bool m_fileSource;
};

}  // namespace

void UseRecordingRenderer(std::shared_ptr<Recording> recording)
{
    // The standard renderer is revoked first so that it can't be chosen instead. Every instance
    // created afterwards writes to the same recording, which the factory keeps alive.
    CoRevokeClass(CLSID_VideoRenderer);
    CoRegisterClass({CLSID_RecordingRenderer, u"Recording Renderer", CLSID_VideoRendererCategory, CLSCTX_INPROC_SERVER,
                     [recording](REFIID iid, void** out) { return HandOut(new RecordingRenderer(recording), iid, out); }});
}

void ReplaceWithStub(REFCLSID clsid, std::vector<PIN_DIRECTION> pins, bool fileSource)
{
    // The factory runs after this function has returned, so it holds its own copies of pins and
    // fileSource.
    CoRegisterClass({clsid, u"Stub", GUID_NULL, CLSCTX_INPROC_SERVER, [pins, fileSource](REFIID iid, void** out) {
                         return HandOut(new StubFilter(pins, fileSource), iid, out);
                     }});
}

void AddStubRenderer()
{
    // This stub has no pins, so it sits in the renderer category but offers nothing to connect to.
    CoRegisterClass({CLSID_StubFilter, u"Stub Renderer", CLSID_VideoRendererCategory, CLSCTX_INPROC_SERVER,
                     [](REFIID iid, void** out) { return HandOut(new StubFilter({}, false), iid, out); }});
}

bool ResetAndCheckCom(std::string* why)
{
    CoResetClassRegistry();
    const int depth = CoInitializeDepth();
    const long live = ComLiveObjectCount();
    // Both must be zero: a missing uninitialise shows in the depth, a leaked reference in the live
    // count. The caller may pass null for why.
    if (depth == 0 && live == 0) return true;
    if (why) *why = "COM initialised " + std::to_string(depth) + " time(s) too often, " + std::to_string(live) + " object(s) alive";
    return false;
}
