#include "video/AviPlayer.h"

#include <memory>

#include "platform/win/MessageBox.h"
#include "platform/win/TextConversion.h"

namespace {

// Gives up one reference when it goes, so that every exit of BuildGraph releases what it holds.
template <class T>
class Held {
public:
    Held() = default;
    ~Held()
    {
        if (m_p) m_p->Release();
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    T** operator&() { return &m_p; }
    void operator=(T* p) { m_p = p; }
    T* operator->() const { return m_p; }
    operator T*() const { return m_p; }

private:
    T* m_p = nullptr;
};

bool Fail(const char* text)
{
    MessageBoxA(nullptr, text, "Error", MB_ICONINFORMATION);
    return false;
}

}  // namespace

AviPlayer::AviPlayer(CString path, bool play)
{
    CoInitialize(nullptr);
    m_pGraph = nullptr;
    m_pControl = nullptr;
    m_pEvent = nullptr;
    if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
                                IID_IGraphBuilder, reinterpret_cast<void**>(&m_pGraph)))) {
        m_pGraph = nullptr;
        return;
    }
    m_pGraph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&m_pControl));
    m_pGraph->QueryInterface(IID_IMediaEvent, reinterpret_cast<void**>(&m_pEvent));
    if (!BuildGraph(path) || !play) return;
    m_pControl->Run();
    long eventCode = 0;
    m_pEvent->WaitForCompletion(INFINITE, &eventCode);
}

AviPlayer::~AviPlayer()
{
    if (m_pControl) {
        m_pControl->Release();
        m_pControl = nullptr;
    }
    if (m_pEvent) {
        m_pEvent->Release();
        m_pEvent = nullptr;
    }
    if (m_pGraph) {
        m_pGraph->Release();
        m_pGraph = nullptr;
    }
    CoUninitialize();
}

bool AviPlayer::BuildGraph(CString path)
{
    const int units = path.GetLength() + 1;
    std::unique_ptr<WCHAR[]> widePath(new WCHAR[units]);
    MultiByteToWideChar(CP_ACP, 0, path, -1, widePath.get(), units);

    Held<IBaseFilter> source, splitter, decoder;
    Held<IPin> sourceOut, splitterIn, splitterOut, decoderIn, decoderOut;

    if (FAILED(m_pGraph->AddSourceFilter(widePath.get(), nullptr, &source))) return Fail("Unable to create source filter");
    sourceOut = FindPinByDirection(source, PINDIR_OUTPUT);
    if (!sourceOut) return Fail("Unable to obtain source pin");
    if (FAILED(CoCreateInstance(CLSID_AviSplitter, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                reinterpret_cast<void**>(&splitter))) || !splitter) {
        return Fail("Unable to create AVI splitter");
    }
    splitterIn = FindPinByDirection(splitter, PINDIR_INPUT);
    if (!splitterIn) return Fail("Unable to obtain input splitter pin");
    if (FAILED(m_pGraph->AddFilter(splitter, u"Splitter")) || FAILED(m_pGraph->Connect(sourceOut, splitterIn))) {
        return Fail("Unable to connect AVI splitter filter");
    }
    if (FAILED(CoCreateInstance(CLSID_AVIDec, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                reinterpret_cast<void**>(&decoder))) || !decoder) {
        return Fail("Unable to create AVI decoder");
    }
    splitterOut = FindPinByDirection(splitter, PINDIR_OUTPUT);
    if (!splitterOut) return Fail("Unable to obtain output splitter pin");
    decoderIn = FindPinByDirection(decoder, PINDIR_INPUT);
    if (!decoderIn) return Fail("Unable to obtain decoder input pin");
    if (FAILED(m_pGraph->AddFilter(decoder, u"Decoder")) || FAILED(m_pGraph->Connect(splitterOut, decoderIn))) {
        return Fail("Unable to connect AVI decoder filter");
    }
    decoderOut = FindPinByDirection(decoder, PINDIR_OUTPUT);
    if (!decoderOut) return Fail("Unable to obtain decoder output pin");
    if (FAILED(m_pGraph->Render(decoderOut))) return Fail("Unable to connect to renderer");
    return true;
}

std::vector<CString> AviPlayer::GetFilterNames()
{
    std::vector<CString> names;
    if (!m_pGraph) return names;  // no graph was ever created: nothing to list
    IEnumFilters* filters = nullptr;
    m_pGraph->EnumFilters(&filters);
    IBaseFilter* filter = nullptr;
    ULONG fetched = 0;
    while (filters && filters->Next(1, &filter, &fetched) == S_OK) {
        FILTER_INFO info{};
        filter->QueryFilterInfo(&info);
        char name[256] = {};
        WideCharToMultiByte(CP_ACP, 0, info.achName, -1, name, 256, nullptr, nullptr);
        names.push_back(CString(name));
        if (info.pGraph) info.pGraph->Release();
        filter->Release();
    }
    if (filters) filters->Release();
    return names;
}

IPin* FindPinByDirection(IBaseFilter* filter, PIN_DIRECTION direction)
{
    IEnumPins* pins = nullptr;
    filter->EnumPins(&pins);
    IPin* found = nullptr;
    IPin* pin = nullptr;
    while (pins && pins->Next(1, &pin, nullptr) == S_OK) {
        PIN_DIRECTION pinDirection = PINDIR_INPUT;
        pin->QueryDirection(&pinDirection);
        if (pinDirection == direction) {
            found = pin;
            break;
        }
        pin->Release();
    }
    if (pins) pins->Release();
    return found;
}
