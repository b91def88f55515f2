#include "VideoFixtures.h"

#include <fstream>
#include <sstream>

std::string Clip(const std::string& name) { return std::string(MORVANE_CLIP_DIR) + "/" + name; }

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
        const BYTE* centre = f->data[0] + (f->height / 2) * f->linesize[0] + (f->width / 2) * 4;
        std::lock_guard<std::mutex> hold(m_recording->lock);
        m_recording->frames.push_back({sample.start, centre[0], centre[1], centre[2]});
        return S_OK;
    }
    HRESULT EndOfStream() override;

protected:
    HRESULT CheckMediaType(const MediaType& type) override
    {
        return type.majortype == MEDIATYPE_Video && type.subtype == MEDIASUBTYPE_RGB32 ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }

private:
    std::shared_ptr<Recording> m_recording;
};

class RecordingRenderer final : public ComObject<RecordingRenderer, BaseFilter> {
public:
    explicit RecordingRenderer(std::shared_ptr<Recording> recording) : ComObject(std::in_place, CLSID_RecordingRenderer)
    {
        AddPin(std::make_unique<RecordingPin>(*this, std::move(recording)));
    }
    void* FindInterface(REFIID iid) { return iid == IID_IBaseFilter ? static_cast<IBaseFilter*>(this) : nullptr; }

private:
    friend class ComObject<RecordingRenderer, BaseFilter>;
    ~RecordingRenderer() override = default;
};

HRESULT RecordingPin::EndOfStream()
{
    {
        std::lock_guard<std::mutex> hold(m_recording->lock);
        ++m_recording->endOfStreams;
    }
    m_filter.NotifyEvent(EC_COMPLETE);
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
    CoRevokeClass(CLSID_VideoRenderer);
    CoRegisterClass({CLSID_RecordingRenderer, u"Recording Renderer", CLSID_VideoRendererCategory, CLSCTX_INPROC_SERVER,
                     [recording](REFIID iid, void** out) { return HandOut(new RecordingRenderer(recording), iid, out); }});
}

void ReplaceWithStub(REFCLSID clsid, std::vector<PIN_DIRECTION> pins, bool fileSource)
{
    CoRegisterClass({clsid, u"Stub", GUID_NULL, CLSCTX_INPROC_SERVER, [pins, fileSource](REFIID iid, void** out) {
                         return HandOut(new StubFilter(pins, fileSource), iid, out);
                     }});
}

void AddStubRenderer()
{
    CoRegisterClass({CLSID_StubFilter, u"Stub Renderer", CLSID_VideoRendererCategory, CLSCTX_INPROC_SERVER,
                     [](REFIID iid, void** out) { return HandOut(new StubFilter({}, false), iid, out); }});
}

bool ResetAndCheckCom(std::string* why)
{
    CoResetClassRegistry();
    const int depth = CoInitializeDepth();
    const long live = ComLiveObjectCount();
    if (depth == 0 && live == 0) return true;
    if (why) *why = "COM initialised " + std::to_string(depth) + " time(s) too often, " + std::to_string(live) + " object(s) alive";
    return false;
}
