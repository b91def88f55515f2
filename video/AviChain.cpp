/*
 * Builds the playback chain as a straight run of steps, each of which needs the filter or pin
 * obtained before it. Every result passes through one ChainRun object, which decides whether to go
 * on and remembers a failure. The builder's early returns therefore serve both a failed stage and
 * a requested stop, and the remembered stage tells the caller which it was.
 */
#include "video/AviChain.h"

namespace {

// Runs the stages one by one until one fails or `last` has run.
class ChainRun {
public:
    explicit ChainRun(ChainStage last) : m_last(last) {}

    // False once a stage has failed or the last stage has run: the caller stops there.
    bool Step(ChainStage stage, bool succeeded)
    {
        // Set on failure only, so a stop at the requested stage reports success: with SourcePin as
        // last, a found pin makes Step return false while Failed() stays empty.
        if (!succeeded) m_failed = stage;
        return succeeded && stage != m_last;
    }
    std::optional<ChainStage> Failed() const { return m_failed; }

private:
    const ChainStage m_last;
    std::optional<ChainStage> m_failed;
};

ComPtr<IBaseFilter> Create(REFCLSID clsid)
{
    ComPtr<IBaseFilter> filter;
    // The pointer is emptied on failure because the caller judges the creation by testing it for
    // null.
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, filter.PutVoid()))) filter.Reset();
    return filter;
}

ComPtr<IPin> PinOf(const ComPtr<IBaseFilter>& filter, PIN_DIRECTION direction)
{
    return ComPtr<IPin>(FindPinByDirection(filter.get(), direction));
}

bool AddAndConnect(IGraphBuilder* graph, const ComPtr<IBaseFilter>& filter, LPCWSTR name, const ComPtr<IPin>& output,
                   const ComPtr<IPin>& input)
{
    // The filter must be in the graph before its pins can be connected, so && keeps this order and
    // skips Connect when adding fails. A failed Connect leaves the filter in the graph.
    return SUCCEEDED(graph->AddFilter(filter.get(), name)) && SUCCEEDED(graph->Connect(output.get(), input.get()));
}

}  // namespace

std::optional<ChainStage> BuildAviChain(IGraphBuilder* graph, LPCWSTR path, ChainStage last)
{
    ChainRun run(last);
    // Filters are declared before pins, so the pins are let go first on every return; the graph
    // keeps its own references to the filters added to it.
    ComPtr<IBaseFilter> source, splitter, decoder;
    ComPtr<IPin> sourceOut, splitterIn, splitterOut, decoderIn, decoderOut;

    if (!run.Step(ChainStage::AddSource, SUCCEEDED(graph->AddSourceFilter(path, nullptr, source.Put())))) return run.Failed();
    sourceOut = PinOf(source, PINDIR_OUTPUT);
    if (!run.Step(ChainStage::SourcePin, bool(sourceOut))) return run.Failed();
    splitter = Create(CLSID_AviSplitter);
    if (!run.Step(ChainStage::CreateSplitter, bool(splitter))) return run.Failed();
    splitterIn = PinOf(splitter, PINDIR_INPUT);
    if (!run.Step(ChainStage::SplitterInput, bool(splitterIn))) return run.Failed();
    if (!run.Step(ChainStage::ConnectSplitter, AddAndConnect(graph, splitter, u"Splitter", sourceOut, splitterIn))) {
        return run.Failed();
    }
    decoder = Create(CLSID_AVIDec);
    if (!run.Step(ChainStage::CreateDecoder, bool(decoder))) return run.Failed();
    splitterOut = PinOf(splitter, PINDIR_OUTPUT);
    if (!run.Step(ChainStage::SplitterOutput, bool(splitterOut))) return run.Failed();
    decoderIn = PinOf(decoder, PINDIR_INPUT);
    if (!run.Step(ChainStage::DecoderInput, bool(decoderIn))) return run.Failed();
    if (!run.Step(ChainStage::ConnectDecoder, AddAndConnect(graph, decoder, u"Decoder", splitterOut, decoderIn))) {
        return run.Failed();
    }
    decoderOut = PinOf(decoder, PINDIR_OUTPUT);
    if (!run.Step(ChainStage::DecoderOutput, bool(decoderOut))) return run.Failed();
    // Step's answer is not needed here, as no stage follows; Failed() carries the outcome.
    run.Step(ChainStage::Render, SUCCEEDED(graph->Render(decoderOut.get())));
    return run.Failed();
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
            // The reference that Next gave out passes to the caller, so the loop is left before
            // the Release that pins of the other direction get.
            found = pin;
            break;
        }
        pin->Release();
    }
    if (pins) pins->Release();
    return found;
}
