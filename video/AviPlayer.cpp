/*
 * Owns a filter graph and two interfaces queried from it, one to run it and one to wait for its
 * end. The constructor creates the graph, has the shared chain builder fill it, and plays it if
 * asked; the destructor undoes this in reverse. Filter names are read from the graph itself, so
 * after a failed stage the list still shows the filters added up to then.
 */
#include "video/AviPlayer.h"

#include <memory>

#include "platform/win/MessageBox.h"
#include "platform/win/TextConversion.h"
#include "video/AviChain.h"

namespace {

const char* MessageOf(ChainStage stage)
{
    switch (stage) {
    case ChainStage::AddSource: return "Unable to create source filter";
    case ChainStage::SourcePin: return "Unable to obtain source pin";
    case ChainStage::CreateSplitter: return "Unable to create AVI splitter";
    case ChainStage::SplitterInput: return "Unable to obtain input splitter pin";
    case ChainStage::ConnectSplitter: return "Unable to connect AVI splitter filter";
    case ChainStage::CreateDecoder: return "Unable to create AVI decoder";
    case ChainStage::SplitterOutput: return "Unable to obtain output splitter pin";
    case ChainStage::DecoderInput: return "Unable to obtain decoder input pin";
    case ChainStage::ConnectDecoder: return "Unable to connect AVI decoder filter";
    case ChainStage::DecoderOutput: return "Unable to obtain decoder output pin";
    case ChainStage::Render: return "Unable to connect to renderer";
    }
    return "";
}

}  // namespace

AviPlayer::AviPlayer(CString path, bool play)
{
    // Paired with the CoUninitialize in the destructor, which runs even when the constructor
    // returns early.
    CoInitialize(nullptr);
    // All three are cleared before anything can fail, since the destructor and GetFilterNames tell
    // by null what was never obtained.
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
    // The graph is built even when play is false, so its filters can be listed without playback.
    if (!BuildGraph(path) || !play) return;
    m_pControl->Run();
    long eventCode = 0;
    // Blocks the calling thread until the clip completes, so OpenClip stores the player and fills
    // the list only afterwards.
    m_pEvent->WaitForCompletion(INFINITE, &eventCode);
}

AviPlayer::~AviPlayer()
{
    // All interfaces are released before CoUninitialize, because COM objects must not be used once
    // the library is closed on this thread.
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
    // One extra unit holds the terminator, which the conversion also writes because its length
    // argument is -1: "clip.avi" has 8 characters and gets 9 units.
    const int units = path.GetLength() + 1;
    std::unique_ptr<WCHAR[]> widePath(new WCHAR[units]);
    MultiByteToWideChar(CP_ACP, 0, path, -1, widePath.get(), units);
    // The chain holds its filters and pins in scoped references: each is given up on every exit.
    const std::optional<ChainStage> failed = BuildAviChain(m_pGraph, widePath.get());
    if (!failed) return true;
    MessageBoxA(nullptr, MessageOf(*failed), "Error", MB_ICONINFORMATION);
    return false;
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
        // QueryFilterInfo adds a reference to the graph it reports; kept, one per filter would
        // pile up and the graph would outlive the player.
        if (info.pGraph) info.pGraph->Release();
        filter->Release();
    }
    if (filters) filters->Release();
    return names;
}
