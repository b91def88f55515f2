#include "platform/media/graph/FilterGraph.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/media/graph/Enumerator.h"
#include "platform/media/graph/GraphBasics.h"
#include "platform/media/graph/GraphMailbox.h"

namespace {

// Longest wait for the renderers' first frames before the clock starts regardless.
constexpr long long kLongestPrerollMs = 10000;
// Steps asked for faster than they are made, made at once; more are dropped (a key held down
// asks again only once its last step is on screen, so only fast typing comes near).
constexpr int kMostStepsAtOnce = 8;

std::vector<IPin*> PinsOf(IBaseFilter* filter)
{
    std::vector<IPin*> pins;
    ComPtr<IEnumPins> enumerator;
    if (FAILED(filter->EnumPins(enumerator.Put()))) return pins;
    IPin* pin = nullptr;
    while (enumerator->Next(1, &pin, nullptr) == S_OK) pins.push_back(pin);
    return pins;  // each with a reference for the caller
}

void ReleaseAll(std::vector<IPin*>& pins)
{
    for (IPin* pin : pins) pin->Release();
    pins.clear();
}

PIN_DIRECTION DirectionOf(IPin* pin)
{
    PIN_DIRECTION direction = PINDIR_INPUT;
    pin->QueryDirection(&direction);
    return direction;
}

IBaseFilter* OwnerOf(IPin* pin)  // without a reference
{
    PIN_INFO info{};
    if (FAILED(pin->QueryPinInfo(&info)) || !info.pFilter) return nullptr;
    IBaseFilter* filter = info.pFilter;
    filter->Release();
    return filter;
}

class FilterGraph final
    : public ComObject<FilterGraph, IGraphBuilder, IMediaControl, IMediaEvent, IMediaEventSink, IMediaSeeking, IFrameStep> {
public:
    void* FindInterface(REFIID iid)
    {
        if (iid == IID_IGraphBuilder || iid == IID_IFilterGraph) return static_cast<IGraphBuilder*>(this);
        if (iid == IID_IMediaControl) return static_cast<IMediaControl*>(this);
        if (iid == IID_IMediaEvent) return static_cast<IMediaEvent*>(this);
        if (iid == IID_IMediaEventSink) return static_cast<IMediaEventSink*>(this);
        if (iid == IID_IMediaSeeking) return static_cast<IMediaSeeking*>(this);
        if (iid == IID_IFrameStep) return static_cast<IFrameStep*>(this);
        return nullptr;
    }

    // IFilterGraph
    HRESULT AddFilter(IBaseFilter* filter, LPCWSTR name) override;
    HRESULT RemoveFilter(IBaseFilter* filter) override;
    HRESULT EnumFilters(IEnumFilters** filters) override;
    HRESULT FindFilterByName(LPCWSTR name, IBaseFilter** filter) override;
    HRESULT ConnectDirect(IPin* output, IPin* input, const MediaType* type) override;
    HRESULT Disconnect(IPin* pin) override;
    // IGraphBuilder
    HRESULT Connect(IPin* output, IPin* input) override;
    HRESULT Render(IPin* output) override;
    HRESULT AddSourceFilter(LPCWSTR fileName, LPCWSTR filterName, IBaseFilter** filter) override;
    // IMediaControl
    HRESULT Run() override;
    HRESULT Pause() override;
    HRESULT Stop() override;
    HRESULT GetState(LONG timeoutMs, FILTER_STATE* state) override;
    // IMediaEvent
    HRESULT WaitForCompletion(long timeoutMs, long* eventCode) override;
    // IMediaEventSink
    HRESULT Notify(long eventCode, LONG_PTR param1, LONG_PTR param2) override;
    // IMediaSeeking
    HRESULT GetDuration(LONGLONG* duration) override;
    HRESULT GetCurrentPosition(LONGLONG* position) override;
    HRESULT SetPositions(LONGLONG* position, DWORD flags) override;
    // IFrameStep
    HRESULT Step(LONG frames) override;

private:
    friend class ComObject<FilterGraph, IGraphBuilder, IMediaControl, IMediaEvent, IMediaEventSink, IMediaSeeking, IFrameStep>;
    ~FilterGraph() override;

    struct Member {
        IBaseFilter* filter;  // one reference
        std::u16string name;
    };

    bool Contains(IBaseFilter* filter) const;
    std::u16string UniqueName(const std::u16string& wanted) const;
    std::vector<IBaseFilter*> DownstreamFirst(int* renderers = nullptr) const;
    static void DisconnectAll(IBaseFilter* filter);
    void NameWindow(IBaseFilter* renderer) const;
    // The members that seek (the renderers), each with a reference.
    std::vector<ComPtr<IMediaSeeking>> Seekers() const;

    std::vector<Member> m_members;  // in the order added; touched on the caller's thread only
    FILTER_STATE m_state = State_Stopped;
    REFERENCE_TIME m_start = 0;     // reference time of stream time 0
    REFERENCE_TIME m_pausedAt = 0;  // when the clock stopped
    std::u16string m_sourceFile;    // of the last AddSourceFilter: renderers' windows carry its name

    GraphMailbox m_mailbox;  // what streaming and window threads report
};

FilterGraph::~FilterGraph()
{
    Stop();
    for (Member& m : m_members) DisconnectAll(m.filter);
    for (Member& m : m_members) {
        m.filter->JoinFilterGraph(nullptr, nullptr);
        m.filter->Release();
    }
}

bool FilterGraph::Contains(IBaseFilter* filter) const
{
    return std::any_of(m_members.begin(), m_members.end(), [&](const Member& m) { return m.filter == filter; });
}

std::u16string FilterGraph::UniqueName(const std::u16string& wanted) const
{
    WCHAR field[MAX_FILTER_NAME];
    CopyName(wanted, field, MAX_FILTER_NAME);
    const std::u16string base(field);
    auto taken = [&](const std::u16string& n) {
        return std::any_of(m_members.begin(), m_members.end(), [&](const Member& m) { return m.name == n; });
    };
    if (!taken(base)) return base;
    for (int i = 1;; ++i) {
        char digits[8];
        std::snprintf(digits, sizeof digits, " %04d", i % 10000);
        const std::u16string suffix(digits, digits + std::strlen(digits));
        CopyName(base, field, MAX_FILTER_NAME - suffix.size());
        const std::u16string candidate = std::u16string(field) + suffix;
        if (!taken(candidate)) return candidate;
    }
}

HRESULT FilterGraph::AddFilter(IBaseFilter* filter, LPCWSTR name)
{
    if (!filter) return E_POINTER;
    if (Contains(filter)) return E_INVALIDARG;
    const std::u16string wanted = name ? std::u16string(name) : std::u16string();
    const std::u16string unique = UniqueName(wanted);
    const HRESULT joined = filter->JoinFilterGraph(this, unique.c_str());
    if (FAILED(joined)) return joined;
    filter->AddRef();
    m_members.push_back({filter, unique});
    return unique == wanted ? S_OK : VFW_S_DUPLICATE_NAME;
}

void FilterGraph::DisconnectAll(IBaseFilter* filter)
{
    std::vector<IPin*> pins = PinsOf(filter);
    for (IPin* pin : pins) {
        ComPtr<IPin> peer;
        if (SUCCEEDED(pin->ConnectedTo(peer.Put()))) peer->Disconnect();
        pin->Disconnect();
    }
    ReleaseAll(pins);
}

HRESULT FilterGraph::RemoveFilter(IBaseFilter* filter)
{
    auto it = std::find_if(m_members.begin(), m_members.end(), [&](const Member& m) { return m.filter == filter; });
    if (it == m_members.end()) return VFW_E_NOT_FOUND;
    filter->Stop();
    DisconnectAll(filter);
    filter->JoinFilterGraph(nullptr, nullptr);
    m_members.erase(it);
    filter->Release();
    return S_OK;
}

HRESULT FilterGraph::EnumFilters(IEnumFilters** filters)
{
    if (!filters) return E_POINTER;
    std::vector<IBaseFilter*> snapshot;
    for (const Member& m : m_members) snapshot.push_back(m.filter);
    *filters = new FilterEnumerator(std::move(snapshot));
    return S_OK;
}

HRESULT FilterGraph::FindFilterByName(LPCWSTR name, IBaseFilter** filter)
{
    if (!name || !filter) return E_POINTER;
    *filter = nullptr;
    for (const Member& m : m_members) {
        if (m.name == name) {
            *filter = m.filter;
            m.filter->AddRef();
            return S_OK;
        }
    }
    return VFW_E_NOT_FOUND;
}

HRESULT FilterGraph::ConnectDirect(IPin* output, IPin* input, const MediaType* type)
{
    if (!output || !input) return E_POINTER;
    if (m_state != State_Stopped) return VFW_E_WRONG_STATE;
    if (!Contains(OwnerOf(output)) || !Contains(OwnerOf(input))) return VFW_E_NOT_IN_GRAPH;
    if (DirectionOf(output) != PINDIR_OUTPUT || DirectionOf(input) != PINDIR_INPUT) return VFW_E_INVALID_DIRECTION;
    return output->Connect(input, type);
}

HRESULT FilterGraph::Disconnect(IPin* pin)
{
    if (!pin) return E_POINTER;
    if (m_state != State_Stopped) return VFW_E_WRONG_STATE;
    return pin->Disconnect();
}

HRESULT FilterGraph::Connect(IPin* output, IPin* input) { return ConnectDirect(output, input, nullptr); }

HRESULT FilterGraph::Render(IPin* output)
{
    if (!output) return E_POINTER;
    if (DirectionOf(output) != PINDIR_OUTPUT) return VFW_E_INVALID_DIRECTION;
    ComPtr<IPin> already;
    if (SUCCEEDED(output->ConnectedTo(already.Put()))) return VFW_E_ALREADY_CONNECTED;
    for (const ClassEntry& entry : CoClassesOfCategory(CLSID_VideoRendererCategory)) {
        ComPtr<IBaseFilter> renderer;
        if (FAILED(CoCreateInstance(entry.clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                    renderer.PutVoid())) || !renderer) {
            continue;
        }
        if (FAILED(AddFilter(renderer.get(), entry.name.c_str()))) continue;
        std::vector<IPin*> pins = PinsOf(renderer.get());
        bool connected = false;
        for (IPin* pin : pins) {
            if (DirectionOf(pin) == PINDIR_INPUT && SUCCEEDED(ConnectDirect(output, pin, nullptr))) {
                connected = true;
                break;
            }
        }
        ReleaseAll(pins);
        if (connected) {
            NameWindow(renderer.get());
            return S_OK;
        }
        RemoveFilter(renderer.get());
    }
    return VFW_E_CANNOT_RENDER;
}

HRESULT FilterGraph::AddSourceFilter(LPCWSTR fileName, LPCWSTR filterName, IBaseFilter** filter)
{
    if (!fileName || !filter) return E_POINTER;
    *filter = nullptr;
    ComPtr<IBaseFilter> source;
    HRESULT hr = CoCreateInstance(CLSID_AsyncReader, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                  source.PutVoid());
    if (FAILED(hr)) return hr;
    ComPtr<IFileSourceFilter> loader;
    hr = source->QueryInterface(IID_IFileSourceFilter, loader.PutVoid());
    if (FAILED(hr)) return hr;
    hr = loader->Load(fileName, nullptr);
    if (FAILED(hr)) return hr;
    hr = AddFilter(source.get(), filterName ? filterName : fileName);
    if (FAILED(hr)) return hr;
    m_sourceFile = fileName;
    *filter = source.Detach();
    return S_OK;
}

// A renderer with a window shows the file's name (without its folder) in the title.
void FilterGraph::NameWindow(IBaseFilter* renderer) const
{
    ComPtr<IVideoWindow> window;
    if (m_sourceFile.empty() || FAILED(renderer->QueryInterface(IID_IVideoWindow, window.PutVoid()))) return;
    const size_t slash = m_sourceFile.find_last_of(u'/');
    window->put_Caption(m_sourceFile.substr(slash == std::u16string::npos ? 0 : slash + 1).c_str());
    window->put_SourceFile(m_sourceFile.c_str());
}

// Filters ordered so that each comes before every filter upstream of it. `renderers`, when given,
// receives how many of them end a stream: a connected input and no output at all.
std::vector<IBaseFilter*> FilterGraph::DownstreamFirst(int* renderers) const
{
    std::map<IBaseFilter*, int> depth;  // longest path to a filter without connected outputs
    std::set<IBaseFilter*> ends;        // filters that render what reaches them
    std::function<int(IBaseFilter*, int)> depthOf = [&](IBaseFilter* filter, int guard) -> int {
        auto known = depth.find(filter);
        if (known != depth.end()) return known->second;
        int d = 0;
        bool hasOutput = false, hasConnectedInput = false;
        std::vector<IPin*> pins = PinsOf(filter);
        for (IPin* pin : pins) {
            ComPtr<IPin> peer;
            const bool connected = SUCCEEDED(pin->ConnectedTo(peer.Put()));
            if (DirectionOf(pin) != PINDIR_OUTPUT) {
                hasConnectedInput = hasConnectedInput || connected;
                continue;
            }
            hasOutput = true;
            if (guard > 0 && connected) {
                if (IBaseFilter* next = OwnerOf(peer.get())) d = std::max(d, depthOf(next, guard - 1) + 1);
            }
        }
        ReleaseAll(pins);
        if (hasConnectedInput && !hasOutput) ends.insert(filter);
        depth[filter] = d;
        return d;
    };
    std::vector<IBaseFilter*> order;
    for (const Member& m : m_members) {
        depthOf(m.filter, static_cast<int>(m_members.size()));
        order.push_back(m.filter);
    }
    std::stable_sort(order.begin(), order.end(), [&](IBaseFilter* a, IBaseFilter* b) { return depth[a] < depth[b]; });
    if (renderers) {
        *renderers = static_cast<int>(std::count_if(order.begin(), order.end(), [&](IBaseFilter* f) { return ends.count(f) > 0; }));
    }
    return order;
}

HRESULT FilterGraph::Run()
{
    if (m_state == State_Running) return S_OK;
    if (m_state == State_Paused) {
        // Every time is due as much later as the clock stood still.
        m_start += ReferenceClockNow() - m_pausedAt;
        for (IBaseFilter* filter : DownstreamFirst()) filter->Run(m_start);
        m_state = State_Running;
        return S_OK;
    }
    int renderers = 0;
    const std::vector<IBaseFilter*> order = DownstreamFirst(&renderers);
    // Requests and ends of an earlier run are void.
    m_mailbox.Start(renderers);
    // Preroll: the chain fills with the clock standing still, and the clock starts once every
    // renderer holds its first frame, so that decoding the first picture makes none of the frames
    // late and the first is shown at once. A chain that stays silent starts anyway, late.
    m_state = State_Paused;
    for (IBaseFilter* filter : order) {
        const HRESULT hr = filter->Pause();
        if (FAILED(hr)) {
            Stop();
            return hr;
        }
    }
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLongestPrerollMs);
    for (IBaseFilter* filter : order) {
        FILTER_STATE state = State_Paused;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - std::chrono::steady_clock::now()).count();
        filter->GetState(static_cast<DWORD>(std::max<long long>(left, 0)), &state);
    }
    m_state = State_Running;
    m_start = ReferenceClockNow();
    for (IBaseFilter* filter : order) {
        const HRESULT hr = filter->Run(m_start);
        if (FAILED(hr)) {
            Stop();
            return hr;
        }
    }
    return S_OK;
}

HRESULT FilterGraph::Pause()
{
    if (m_state == State_Paused) return S_OK;
    if (m_state == State_Stopped) {
        const HRESULT hr = Run();
        if (FAILED(hr)) return hr;
    }
    m_pausedAt = ReferenceClockNow();
    for (IBaseFilter* filter : DownstreamFirst()) filter->Pause();
    m_state = State_Paused;
    return S_OK;
}

HRESULT FilterGraph::Stop()
{
    if (m_state == State_Stopped) return S_OK;
    for (IBaseFilter* filter : DownstreamFirst()) filter->Stop();
    m_state = State_Stopped;
    return S_OK;
}

HRESULT FilterGraph::GetState(LONG, FILTER_STATE* state)
{
    if (!state) return E_POINTER;
    *state = m_state;
    return S_OK;
}

HRESULT FilterGraph::WaitForCompletion(long timeoutMs, long* eventCode)
{
    if (!eventCode) return E_POINTER;
    *eventCode = 0;
    if (m_state == State_Stopped) return VFW_E_WRONG_STATE;
    const bool forever = timeoutMs < 0 || timeoutMs == static_cast<long>(INFINITE);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(forever ? 0 : timeoutMs);
    for (;;) {
        if (!m_mailbox.Wait(forever ? nullptr : &deadline)) return E_ABORT;
        // An end is taken only between requests: a request acted on may start a segment that
        // voids an end of the one before.
        const GraphMailbox::Requests asked = m_mailbox.Take();
        const long end = m_mailbox.EndCode();
        if (!asked.Any() || end == EC_USERABORT || end == EC_ERRORABORT) break;
        // The state changes on this thread, the graph's owner, as every other change does.
        if (asked.toggle) m_state == State_Running ? Pause() : Run();
        if (asked.seek.Pending()) {
            LONGLONG position = asked.seek.Amount();
            // A move that fails leaves playback where it was; one whose streaming cannot start
            // again has ended it with EC_ERRORABORT.
            SetPositions(&position, asked.seek.Flags());
        }
        // Each press steps; presses faster than the steps are made are made one after the other.
        for (int n = 0; n < std::abs(asked.steps) && n < kMostStepsAtOnce; ++n) {
            if (Step(asked.steps > 0 ? 1 : -1) != S_OK) break;
        }
    }
    *eventCode = m_mailbox.EndCode();
    return S_OK;
}

HRESULT FilterGraph::Notify(long eventCode, LONG_PTR param1, LONG_PTR param2)
{
    m_mailbox.Post(eventCode, param1, param2);
    return S_OK;
}

std::vector<ComPtr<IMediaSeeking>> FilterGraph::Seekers() const
{
    std::vector<ComPtr<IMediaSeeking>> seekers;
    for (const Member& m : m_members) {
        ComPtr<IMediaSeeking> seeking;
        if (SUCCEEDED(m.filter->QueryInterface(IID_IMediaSeeking, seeking.PutVoid()))) seekers.push_back(std::move(seeking));
    }
    return seekers;
}

// The clip's length and position are its renderer's: the first one that knows answers.
HRESULT FilterGraph::GetDuration(LONGLONG* duration)
{
    if (!duration) return E_POINTER;
    for (const ComPtr<IMediaSeeking>& seeking : Seekers()) {
        if (SUCCEEDED(seeking->GetDuration(duration))) return S_OK;
    }
    return E_NOTIMPL;
}

HRESULT FilterGraph::GetCurrentPosition(LONGLONG* position)
{
    if (!position) return E_POINTER;
    for (const ComPtr<IMediaSeeking>& seeking : Seekers()) {
        if (SUCCEEDED(seeking->GetCurrentPosition(position))) return S_OK;
    }
    return E_NOTIMPL;
}

HRESULT FilterGraph::SetPositions(LONGLONG* position, DWORD flags)
{
    if (!position) return E_POINTER;
    if (m_state == State_Stopped) return VFW_E_WRONG_STATE;
    const std::vector<ComPtr<IMediaSeeking>> seekers = Seekers();
    if (seekers.empty()) return E_NOTIMPL;
    HRESULT result = S_OK;
    LONGLONG landed = *position;
    for (const ComPtr<IMediaSeeking>& seeking : seekers) {
        LONGLONG wanted = *position;
        const HRESULT hr = seeking->SetPositions(&wanted, flags);
        if (FAILED(hr)) {
            result = hr;
        } else if (&seeking == &seekers.front()) {
            landed = wanted;
        }
    }
    // The renderers that had completed play again, in a new segment, and complete again.
    if (SUCCEEDED(result)) *position = landed;
    return result;
}

HRESULT FilterGraph::Step(LONG frames)
{
    if (m_state == State_Stopped) return VFW_E_WRONG_STATE;
    if (m_state == State_Running) Pause();
    HRESULT result = E_NOTIMPL;
    for (const Member& m : m_members) {
        ComPtr<IFrameStep> step;
        if (FAILED(m.filter->QueryInterface(IID_IFrameStep, step.PutVoid()))) continue;
        const HRESULT hr = step->Step(frames);
        if (result == E_NOTIMPL || FAILED(hr)) result = hr;
    }
    return result;
}

}  // namespace

HRESULT CreateFilterGraph(REFIID iid, void** object)
{
    return HandOut(new FilterGraph, iid, object);
}
