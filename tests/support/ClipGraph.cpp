/*
 * Opens a graph with its control, event and seeking interfaces, has BuildAviChain build the clip's
 * chain in it, then asks the renderer for its figures.
 */
#include "support/ClipGraph.h"

#include "platform/win/TextConversion.h"

ClipGraph::ClipGraph(const std::string& path)
{
    if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, m_builder.PutVoid())) ||
        FAILED(m_builder->QueryInterface(IID_IMediaControl, m_control.PutVoid())) ||
        FAILED(m_builder->QueryInterface(IID_IMediaEvent, m_events.PutVoid())) ||
        FAILED(m_builder->QueryInterface(IID_IMediaSeeking, m_seeking.PutVoid()))) {
        m_failed = ChainStage::AddSource;
        return;
    }
    const int units = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
    // At least one unit, so that dropping the terminator below cannot underflow when the
    // conversion gives 0.
    std::u16string wide(static_cast<size_t>(units > 0 ? units : 1), u'\0');
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(), units);
    wide.resize(wide.size() - 1);
    m_failed = BuildAviChain(m_builder.get(), wide.c_str());
    ComPtr<IBaseFilter> renderer;
    // If the renderer is not found, m_stats stays null and Built() is false although no stage
    // failed.
    if (!m_failed && SUCCEEDED(m_builder->FindFilterByName(u"Video Renderer", renderer.Put()))) {
        renderer->QueryInterface(IID_IQualProp, m_stats.PutVoid());
    }
}

// The members go in reverse order: the graph's references, then COM.
ClipGraph::~ClipGraph() = default;
