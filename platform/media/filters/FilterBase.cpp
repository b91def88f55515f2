/*
 * Supplies the connection handling and state changes that the concrete filters and pins build on.
 * Connect on an output pin offers media types to an input pin, whose ReceiveConnection accepts or
 * refuses; both sides then run their CompleteConnect hook and are undone if it fails. Run, Pause
 * and Stop change the state under the filter's lock and call the On... hooks after letting it go.
 * That lock also guards the pin list, the name and the graph pointers, and since it is not
 * recursive, no hook or outside call may be made while holding it.
 */
#include <algorithm>
#include <cstring>

#include "platform/media/graph/Enumerator.h"
#include "platform/media/filters/FilterInternal.h"

// With REFERENCE_TIME in units of 100 ns, the value 3 in a time base of 1/25 becomes 1200000, or
// 0.12 s. AV_NOPTS_VALUE gets no special treatment, so callers must sort it out first.
REFERENCE_TIME ToReferenceTime(std::int64_t value, AVRational timeBase)
{
    return av_rescale_q(value, timeBase, kReferenceTimeBase);
}

// --- BasePin ---------------------------------------------------------------------------------

BasePin::BasePin(BaseFilter& filter, PIN_DIRECTION direction, std::u16string name)
    : m_filter(filter), m_direction(direction), m_name(std::move(name))
{
}

BasePin::~BasePin() = default;

// A derived pin adds interfaces through FindInterface, which returns a bare pointer; the reference
// is added here. On failure *object is null.
HRESULT BasePin::QueryInterface(REFIID iid, void** object)
{
    if (!object) return E_POINTER;
    *object = nullptr;
    void* found = nullptr;
    if (iid == IID_IUnknown || iid == IID_IPin) {
        found = static_cast<IPin*>(this);
    } else {
        found = FindInterface(iid);
    }
    if (!found) return E_NOINTERFACE;
    AddRef();
    *object = found;
    return S_OK;
}

// A pin has no count of its own: a reference to it keeps its whole filter alive. Two connected
// pins therefore hold each other's filters until they are disconnected.
ULONG BasePin::AddRef() { return m_filter.AddRef(); }
ULONG BasePin::Release() { return m_filter.Release(); }
void* BasePin::FindInterface(REFIID) { return nullptr; }
bool BasePin::GetMediaType(int, MediaType*) { return false; }
HRESULT BasePin::CompleteConnect(IPin*) { return S_OK; }

bool BasePin::IsConnected() const { return m_peer != nullptr; }

// The receiver connects completely before this side records anything, so a refusal leaves nothing
// to undo here. If this side's CompleteConnect then fails, both ends have to be disconnected.
HRESULT BasePin::TryConnect(IPin* receiver, const MediaType& type)
{
    if (FAILED(CheckMediaType(type))) return VFW_E_TYPE_NOT_ACCEPTED;
    const HRESULT hr = receiver->ReceiveConnection(this, &type);
    if (FAILED(hr)) return hr;
    m_peer = receiver;
    m_peer->AddRef();
    m_type = type;
    const HRESULT completed = CompleteConnect(receiver);
    if (FAILED(completed)) {
        receiver->Disconnect();
        Disconnect();
        return completed;
    }
    return S_OK;
}

// Started from the output pin only. A given type is the only one tried; without one, the pin's own
// types are tried in order until one connects. The error is that of the last attempt, or
// VFW_E_NO_ACCEPTABLE_TYPES if the pin offers none.
HRESULT BasePin::Connect(IPin* receiver, const MediaType* type)
{
    if (!receiver) return E_POINTER;
    if (m_direction != PINDIR_OUTPUT) return VFW_E_INVALID_DIRECTION;
    if (m_peer) return VFW_E_ALREADY_CONNECTED;
    // Starts as output, so a receiver that does not fill in its direction is refused.
    PIN_DIRECTION other = PINDIR_OUTPUT;
    receiver->QueryDirection(&other);
    if (other != PINDIR_INPUT) return VFW_E_INVALID_DIRECTION;
    if (type) return TryConnect(receiver, *type);
    HRESULT last = VFW_E_NO_ACCEPTABLE_TYPES;
    MediaType candidate;
    for (int i = 0; GetMediaType(i, &candidate); ++i) {
        last = TryConnect(receiver, candidate);
        if (SUCCEEDED(last)) return S_OK;
    }
    return last;
}

// The receiving half of TryConnect. Peer and type are stored before CompleteConnect so that the
// hook can use them, and Disconnect takes them back if it fails.
HRESULT BasePin::ReceiveConnection(IPin* connector, const MediaType* type)
{
    if (!connector || !type) return E_POINTER;
    if (m_direction != PINDIR_INPUT) return VFW_E_INVALID_DIRECTION;
    if (m_peer) return VFW_E_ALREADY_CONNECTED;
    if (FAILED(CheckMediaType(*type))) return VFW_E_TYPE_NOT_ACCEPTED;
    m_peer = connector;
    m_peer->AddRef();
    m_type = *type;
    const HRESULT hr = CompleteConnect(connector);
    if (FAILED(hr)) {
        Disconnect();
        return hr;
    }
    return S_OK;
}

// Clears this side only; the caller must disconnect the peer as well. BreakConnect runs while
// m_peer is still set, so the hook can reach it.
HRESULT BasePin::Disconnect()
{
    if (!m_peer) return S_FALSE;
    BreakConnect();
    SafeRelease(m_peer);
    m_type = MediaType();
    return S_OK;
}

// The pin returned carries a reference that the caller must release.
HRESULT BasePin::ConnectedTo(IPin** pin)
{
    if (!pin) return E_POINTER;
    *pin = m_peer;
    if (!m_peer) return VFW_E_NOT_CONNECTED;
    m_peer->AddRef();
    return S_OK;
}

HRESULT BasePin::ConnectionMediaType(MediaType* type)
{
    if (!type) return E_POINTER;
    if (!m_peer) return VFW_E_NOT_CONNECTED;
    *type = m_type;
    return S_OK;
}

HRESULT BasePin::QueryPinInfo(PIN_INFO* info)
{
    if (!info) return E_POINTER;
    // The caller receives a reference to the filter and must release it.
    info->pFilter = &m_filter;
    m_filter.AddRef();
    info->dir = m_direction;
    CopyName(m_name, info->achName, MAX_PIN_NAME);
    return S_OK;
}

HRESULT BasePin::QueryDirection(PIN_DIRECTION* direction)
{
    if (!direction) return E_POINTER;
    *direction = m_direction;
    return S_OK;
}

// By default an input pin accepts these four notices and does nothing. They travel downstream, so
// on an output pin they are an error.
HRESULT BasePin::EndOfStream(long) { return m_direction == PINDIR_INPUT ? S_OK : E_UNEXPECTED; }
HRESULT BasePin::BeginFlush() { return m_direction == PINDIR_INPUT ? S_OK : E_UNEXPECTED; }
HRESULT BasePin::EndFlush() { return m_direction == PINDIR_INPUT ? S_OK : E_UNEXPECTED; }
HRESULT BasePin::NewSegment(long, REFERENCE_TIME) { return m_direction == PINDIR_INPUT ? S_OK : E_UNEXPECTED; }

// Asks the pin connected to `input` for seeking. The result is null when there is no peer or it
// cannot seek; otherwise it holds a reference that the caller must release.
IStreamSeeking* UpstreamSeeking(const BasePin& input)
{
    IPin* peer = input.Peer();
    IStreamSeeking* seeking = nullptr;
    if (!peer || FAILED(peer->QueryInterface(IID_IStreamSeeking, reinterpret_cast<void**>(&seeking)))) return nullptr;
    return seeking;
}

// --- BaseFilter ------------------------------------------------------------------------------

BaseFilter::~BaseFilter() = default;

HRESULT BaseFilter::GetClassID(CLSID* clsid)
{
    if (!clsid) return E_POINTER;
    *clsid = m_clsid;
    return S_OK;
}

// The state changes before the hook runs, so the hook already sees Running and a second call
// returns at once. Leaving Paused calls OnResume, because OnRun has already been called by Pause.
HRESULT BaseFilter::Run(REFERENCE_TIME start)
{
    FILTER_STATE was = State_Stopped;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_state == State_Running) return S_OK;
        was = m_state;
        m_state = State_Running;
    }
    const HRESULT hr = was == State_Paused ? OnResume(start) : OnRun(start);
    // Stop puts the state back and lets OnStop clear up whatever the failed hook had started.
    if (FAILED(hr)) Stop();
    return hr;
}

HRESULT BaseFilter::Pause()
{
    FILTER_STATE was = State_Stopped;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_state == State_Paused) return S_OK;
        was = m_state;
        m_state = State_Paused;
    }
    // From Stopped the filter starts as for a run whose clock stands still at once: streaming
    // threads fill the chain while renderers hold what they receive (preroll).
    if (was == State_Stopped) {
        const HRESULT hr = OnRun(ReferenceClockNow());
        if (FAILED(hr)) {
            Stop();
            return hr;
        }
    }
    // Reached from Running as well, where OnRun is skipped because streaming is already under way.
    OnPause();
    return S_OK;
}

HRESULT BaseFilter::OnRun(REFERENCE_TIME) { return S_OK; }

// Only the call that changes the state goes on to OnStop; repeated calls return early. State()
// already reports Stopped inside the hook.
HRESULT BaseFilter::Stop()
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_state == State_Stopped) return S_OK;
        m_state = State_Stopped;
    }
    OnStop();
    return S_OK;
}

FILTER_STATE BaseFilter::State() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_state;
}

// The timeout is ignored: the current state is returned without waiting.
HRESULT BaseFilter::GetState(DWORD, FILTER_STATE* state)
{
    if (!state) return E_POINTER;
    *state = State();
    return S_OK;
}

// Enumerates a copy of the list, so pins added or retired later do not disturb an enumeration in
// progress.
HRESULT BaseFilter::EnumPins(IEnumPins** pins)
{
    if (!pins) return E_POINTER;
    std::vector<IPin*> snapshot;
    for (BasePin* pin : Pins()) snapshot.push_back(pin);
    *pins = new PinEnumerator(std::move(snapshot));
    return S_OK;
}

HRESULT BaseFilter::QueryFilterInfo(FILTER_INFO* info)
{
    if (!info) return E_POINTER;
    std::lock_guard<std::mutex> hold(m_lock);
    CopyName(m_name, info->achName, MAX_FILTER_NAME);
    // The graph is handed out with a reference for the caller to release, or as null when the
    // filter is in none.
    info->pGraph = m_graph;
    if (m_graph) m_graph->AddRef();
    return S_OK;
}

// Joining with a null graph clears graph, sink and name together. As neither pointer holds a
// reference, the graph must do this before it goes away.
HRESULT BaseFilter::JoinFilterGraph(IFilterGraph* graph, LPCWSTR name)
{
    IMediaEventSink* sink = nullptr;
    if (graph && SUCCEEDED(graph->QueryInterface(IID_IMediaEventSink, reinterpret_cast<void**>(&sink)))) {
        sink->Release();  // kept without a reference, as the graph pointer itself
    }
    std::lock_guard<std::mutex> hold(m_lock);
    m_graph = graph;
    m_sink = sink;
    m_name = graph && name ? std::u16string(name) : std::u16string();
    return S_OK;
}

// The sink is called outside the lock, so it may call back into this filter. Without a sink the
// event is dropped.
void BaseFilter::NotifyEvent(long code, LONG_PTR param1, LONG_PTR param2)
{
    IMediaEventSink* sink = nullptr;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        sink = m_sink;
    }
    if (sink) sink->Notify(code, param1, param2);
}

// m_allPins owns the pin, while m_pins lists those on offer; the pointer returned is not an owning
// one.
BasePin* BaseFilter::AddPin(std::unique_ptr<BasePin> pin)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_allPins.push_back(std::move(pin));
    m_pins.push_back(m_allPins.back().get());
    return m_pins.back();
}

// Takes the pin off the list only. m_allPins keeps the object, so pointers to it stay valid.
void BaseFilter::RetirePin(BasePin* pin)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_pins.erase(std::remove(m_pins.begin(), m_pins.end(), pin), m_pins.end());
}

// Returns a copy, so callers can walk the pins and call into them without holding the lock.
std::vector<BasePin*> BaseFilter::Pins() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_pins;
}
