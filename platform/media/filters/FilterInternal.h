#pragma once
// What filter writers need: samples, the push interface of input pins, the reference clock, and the
// base filter and pin that implement naming, pin enumeration, connection and graph membership once.
//
// Ownership on the push path: Receive borrows the sample; a callee that keeps its packet or frame
// takes its own reference (av_packet_ref / av_frame_ref). Receive answers S_OK to ask for more,
// S_FALSE when the receiver wants nothing more (it is stopping or its user aborted), a failure when
// the data could not be handled.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/packet.h>
#include <libavutil/frame.h>
#include <libavutil/mathematics.h>
}

#include "platform/media/graph/MediaGraph.h"
#include "platform/media/filters/MediaTypes.h"
#include "platform/media/graph/GraphBasics.h"

struct MediaSample {
    const AVPacket* packet = nullptr;  // compressed data, or
    const AVFrame* frame = nullptr;    // a decoded frame
    REFERENCE_TIME start = 0;          // stream time at which it is due
    REFERENCE_TIME stop = 0;           // stream time at which the next one is due
    long segment = 0;                  // of the NewSegment it follows
    bool preroll = false;              // decoded on the way to an exact landing: never shown
};

// The media layer's time base for libav's rescaling.
inline constexpr AVRational kReferenceTimeBase{1, static_cast<int>(kUnitsPerSecond)};

struct IMemInputPin : IUnknown {
    virtual HRESULT Receive(const MediaSample& sample) = 0;
};

// Seeking as it travels upstream, from a renderer's input to the filter that reads the stream:
// served by output pins, which either carry it out (the splitter's) or pass it to their filter's
// input's peer (a decoder's).
inline constexpr IID IID_IStreamSeeking = {0x2b7e51c0, 0x4d1a, 0x4c38, {0x9e, 0x07, 0x61, 0xa4, 0x2f, 0x88, 0x13, 0x5d}};
struct SeekOrder {
    REFERENCE_TIME target = 0;
    REFERENCE_TIME current = 0;  // the picture on screen
    bool exact = false;
    // Asked now and then during a long search (a file without an index is scanned): true once the
    // move is no longer wanted (a newer one was asked for, the window closed). The move then lands
    // on the best place found so far.
    std::function<bool()> abandoned;
};

struct IStreamSeeking : IUnknown {
    virtual HRESULT GetDuration(REFERENCE_TIME* duration) = 0;
    // Moves to the key frame at or before the target; when the target is after `current`, to one
    // after `current`, or to the end of the stream when there is none. An exact order moves to the
    // key frame at or before the target and starts a segment that shows the picture at the target
    // (NewSegment's `exactFrom`). The streaming thread stops, everything downstream is flushed, a
    // new segment begins, and streaming starts again from there. `landed` receives the key frame's
    // time (the target when exact, the duration when the stream ended). A streaming thread that
    // cannot start again ends playback with EC_ERRORABORT, and the move fails.
    virtual HRESULT Seek(const SeekOrder& order, REFERENCE_TIME* landed) = 0;
};

// The seeking of whatever feeds `input` (its peer's), with a reference; null when it has none.
IStreamSeeking* UpstreamSeeking(const class BasePin& input);

// A timestamp in `timeBase` units as REFERENCE_TIME.
REFERENCE_TIME ToReferenceTime(std::int64_t value, AVRational timeBase);

class BaseFilter;

// A pin of a BaseFilter. Its references count on the filter; connection logic lives here, the
// choices of each filter in the virtual hooks.
class BasePin : public IPin {
public:
    BasePin(BaseFilter& filter, PIN_DIRECTION direction, std::u16string name);
    virtual ~BasePin();
    BasePin(const BasePin&) = delete;
    BasePin& operator=(const BasePin&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT Connect(IPin* receiver, const MediaType* type) override;
    HRESULT ReceiveConnection(IPin* connector, const MediaType* type) override;
    HRESULT Disconnect() override;
    HRESULT ConnectedTo(IPin** pin) override;
    HRESULT ConnectionMediaType(MediaType* type) override;
    HRESULT QueryPinInfo(PIN_INFO* info) override;
    HRESULT QueryDirection(PIN_DIRECTION* direction) override;
    HRESULT EndOfStream(long segment) override;
    // Input pins take a flush and a segment and do nothing more with them; those that hold data
    // override them.
    HRESULT BeginFlush() override;
    HRESULT EndFlush() override;
    HRESULT NewSegment(long segment, REFERENCE_TIME exactFrom) override;

    bool IsConnected() const;
    // The connected peer, without a reference; valid while connected.
    IPin* Peer() const { return m_peer; }
    const MediaType& Type() const { return m_type; }

protected:
    // S_OK when this pin can carry `type`.
    virtual HRESULT CheckMediaType(const MediaType& type) = 0;
    // The types this (output) pin proposes, best first; false past the last.
    virtual bool GetMediaType(int index, MediaType* type);
    // Called once both sides agreed on a type; a failure undoes the connection.
    virtual HRESULT CompleteConnect(IPin* peer);
    virtual void BreakConnect() {}
    // Extra interfaces of the pin (IMemInputPin, IAsyncReader), or null.
    virtual void* FindInterface(REFIID iid);

    BaseFilter& m_filter;

private:
    HRESULT TryConnect(IPin* receiver, const MediaType& type);

    const PIN_DIRECTION m_direction;
    const std::u16string m_name;
    IPin* m_peer = nullptr;  // one reference while connected
    MediaType m_type;
};

// A pin that takes samples: BasePin and IMemInputPin, with IUnknown answered once for both.
class MemInputPin : public BasePin, public IMemInputPin {
public:
    using BasePin::BasePin;

    HRESULT QueryInterface(REFIID iid, void** object) override { return BasePin::QueryInterface(iid, object); }
    ULONG AddRef() override { return BasePin::AddRef(); }
    ULONG Release() override { return BasePin::Release(); }

protected:
    void* FindInterface(REFIID iid) override { return iid == IID_IMemInputPin ? static_cast<IMemInputPin*>(this) : nullptr; }
};

// Common part of every filter: its pins, its name and graph, its state.
class BaseFilter : public IBaseFilter {
public:
    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT Stop() override;
    HRESULT Run(REFERENCE_TIME start) override;
    HRESULT Pause() override;
    HRESULT GetState(DWORD timeoutMs, FILTER_STATE* state) override;
    HRESULT EnumPins(IEnumPins** pins) override;
    HRESULT QueryFilterInfo(FILTER_INFO* info) override;
    HRESULT JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) override;

    FILTER_STATE State() const;
    // Tells the graph about an event; ignored while the filter is in no graph.
    void NotifyEvent(long code, LONG_PTR param1 = 0, LONG_PTR param2 = 0);

protected:
    explicit BaseFilter(const CLSID& clsid) : m_clsid(clsid) {}
    virtual ~BaseFilter();

    // Takes ownership of `pin`; it stays until the filter goes, even when hidden from enumeration.
    BasePin* AddPin(std::unique_ptr<BasePin> pin);
    // Hides `pin` from enumeration; it keeps serving references already handed out.
    void RetirePin(BasePin* pin);
    std::vector<BasePin*> Pins() const;

    // State changes, called with the state already recorded. OnStop must return only once every
    // thread of the filter has ended.
    virtual HRESULT OnRun(REFERENCE_TIME start);
    virtual void OnStop() {}
    // Pausing a running filter (or a stopped one, after OnRun), and running it again from the
    // pause with `start` moved by the time paused. Streaming threads go on meanwhile: only
    // renderers heed the clock.
    virtual void OnPause() {}
    virtual HRESULT OnResume(REFERENCE_TIME) { return S_OK; }

private:
    const CLSID m_clsid;
    mutable std::mutex m_lock;
    std::vector<std::unique_ptr<BasePin>> m_allPins;
    std::vector<BasePin*> m_pins;  // the enumerable ones, in order
    FILTER_STATE m_state = State_Stopped;
    IFilterGraph* m_graph = nullptr;      // no reference: the graph owns us
    IMediaEventSink* m_sink = nullptr;    // the same graph, no reference
    std::u16string m_name;
};
