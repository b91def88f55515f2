#pragma once
// The media graph: filters with pins, assembled and run by a graph manager.
//
// Contract of the graph, for callers and for filter writers alike:
// - Filters are COM objects; pins belong to their filter. A pin has no count of its own: AddRef and
//   Release on a pin count on its filter, so a pin pointer is valid while its reference is held.
// - A pin is an input or an output. A connection runs from an output pin to an input pin: the output
//   pin proposes media types in its order of preference, the input pin accepts the first it can
//   take, and each connected pin then holds one reference on its peer. The graph manager
//   disconnects every pin when it is destroyed, which breaks those cycles.
// - The graph holds one reference on each filter added to it; a filter knows its graph without
//   holding a reference on it (the graph outlives its filters' membership).
// - Run starts every filter, downstream ones first; Stop stops them in the same order and returns
//   once every streaming thread has ended. Pause stops the clock: renderers hold their picture and
//   take no more than their queue holds, and Run resumes with every time moved by the pause. Data flows on the source's streaming thread: the
//   splitter reads and pushes packets into the decompressor, which decodes on that same thread and
//   pushes frames into the renderer, which queues them for its window thread. A push that blocks
//   (renderer queue full) is released by Stop.
// - Playback ends in an event for the graph: EC_COMPLETE from each renderer once its last frame has
//   been shown for its duration, EC_USERABORT when the user closed a renderer's window,
//   EC_ERRORABORT when a streaming thread failed. WaitForCompletion returns on the first abort, or
//   once every renderer has completed.
// - Seeking (IMediaSeeking on the graph) is carried out by the filters: the graph asks its
//   renderers, each renderer asks upstream through its input's peer, and the filter that reads
//   the data (the splitter) stops its streaming thread, flushes every pin downstream of it
//   (BeginFlush: whatever is queued or blocked is dropped and released; EndFlush: decoders start
//   afresh), moves to the key frame and streams again from there. Renderers start their clock anew
//   at the first picture after a flush.
// - Segments: every start of streaming (Run from Stopped, and each flush) begins a new segment,
//   numbered by the filter that reads the data and announced downstream with NewSegment before
//   its first sample. Samples, the end of stream and the completion (EC_COMPLETE's param1) carry
//   their segment's number; whatever arrives from an earlier segment is dropped where it arrives,
//   and a new segment voids a completion of an earlier one.
// - Streaming threads never let an exception escape and never hold a reference on their own filter;
//   filters join their threads when stopped or destroyed.
// - Names are UTF-16 (WCHAR), at most 127 units plus the terminator.

#include "platform/com/ComRuntime.h"
#include "platform/com/Unknown.h"

#include "platform/media/graph/ReferenceTime.h"

constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr int MAX_FILTER_NAME = 128;
constexpr int MAX_PIN_NAME = 128;

// Results of the media layer.
constexpr HRESULT VFW_E_INVALIDMEDIATYPE = MakeFailure(0x80040200);
constexpr HRESULT VFW_E_NOT_CONNECTED = MakeFailure(0x80040209);
constexpr HRESULT VFW_E_NO_ACCEPTABLE_TYPES = MakeFailure(0x80040207);
constexpr HRESULT VFW_E_INVALID_DIRECTION = MakeFailure(0x80040208);
constexpr HRESULT VFW_E_ALREADY_CONNECTED = MakeFailure(0x80040204);
constexpr HRESULT VFW_E_CANNOT_RENDER = MakeFailure(0x80040218);
constexpr HRESULT VFW_E_TYPE_NOT_ACCEPTED = MakeFailure(0x8004022A);
constexpr HRESULT VFW_E_NOT_IN_GRAPH = MakeFailure(0x8004025F);
constexpr HRESULT VFW_E_WRONG_STATE = MakeFailure(0x80040227);
constexpr HRESULT VFW_E_INVALID_FILE_FORMAT = MakeFailure(0x8004022F);
constexpr HRESULT VFW_E_UNSUPPORTED_STREAM = MakeFailure(0x80040265);
constexpr HRESULT VFW_E_NOT_FOUND = MakeFailure(0x80040216);
constexpr HRESULT VFW_S_DUPLICATE_NAME = 0x0004022D;
// A paused renderer has not received its first sample yet.
constexpr HRESULT VFW_S_STATE_INTERMEDIATE = 0x00040237;

// Event codes.
// param1: the segment that completed.
constexpr long EC_COMPLETE = 0x01;
constexpr long EC_USERABORT = 0x02;
constexpr long EC_ERRORABORT = 0x03;
// Codes from EC_USER on are the media layer's own.
constexpr long EC_USER = 0x8000;
// A renderer's user asked to pause or to resume (Space in its window). The graph acts on it in
// WaitForCompletion, on the thread that owns the graph.
constexpr long EC_PAUSE_TOGGLE_REQUESTED = EC_USER + 1;
// A renderer's user asked to move in the clip (its keys): param1 is a time, param2 how to read it
// (SEEK_RELATIVE or SEEK_ABSOLUTE, either with SEEK_EXACT or not). The graph acts on it in WaitForCompletion, as above; requests
// that come faster than it moves are merged into one.
constexpr long EC_SEEK_REQUESTED = EC_USER + 2;
// A renderer began segment param1: completions of earlier segments no longer count.
constexpr long EC_SEGMENT_STARTED = EC_USER + 3;
// A renderer's user asked to step param1 frames (1 forward, -1 back); the graph pauses first.
constexpr long EC_STEP_REQUESTED = EC_USER + 4;

// Classes.
inline constexpr CLSID CLSID_FilterGraph = {0xe436ebb3, 0x524f, 0x11ce, {0x9f, 0x53, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70}};
inline constexpr CLSID CLSID_AsyncReader = {0xe436ebb5, 0x524f, 0x11ce, {0x9f, 0x53, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70}};
inline constexpr CLSID CLSID_AviSplitter = {0x1b544c20, 0xfd0b, 0x11ce, {0x8c, 0x63, 0x00, 0xaa, 0x00, 0x44, 0xb5, 0x1e}};
inline constexpr CLSID CLSID_AVIDec = {0xcf49d4e0, 0x1115, 0x11ce, {0xb0, 0x3a, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70}};
inline constexpr CLSID CLSID_VideoRenderer = {0x70e102b0, 0x5556, 0x11ce, {0x97, 0xc0, 0x00, 0xaa, 0x00, 0x55, 0x59, 0x5a}};
// Category of the classes that Render tries, in registry order.
inline constexpr GUID CLSID_VideoRendererCategory = {0xad6e3e05, 0x8eb2, 0x4bc5, {0x9d, 0x0d, 0x4a, 0x7b, 0x3d, 0x2e, 0x60, 0x11}};

// Interfaces.
inline constexpr IID IID_IBaseFilter = {0x56a86895, 0x0ad4, 0x11ce, {0xb0, 0x3a, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70}};
inline constexpr IID IID_IPin = {0x56a86891, 0x0ad4, 0x11ce, {0xb0, 0x3a, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70}};
inline constexpr IID IID_IEnumPins = {0x56a86892, 0x0ad4, 0x11ce, {0xb0, 0x3a, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70}};
inline constexpr IID IID_IEnumFilters = {0x56a86893, 0x0ad4, 0x11ce, {0xb0, 0x3a, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70}};
inline constexpr IID IID_IFilterGraph = {0x56a8689f, 0x0ad4, 0x11ce, {0xb0, 0x3a, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70}};
inline constexpr IID IID_IGraphBuilder = {0x56a868a9, 0x0ad4, 0x11ce, {0xb0, 0x3a, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70}};
inline constexpr IID IID_IMediaControl = {0x56a868b1, 0x0ad4, 0x11ce, {0xb0, 0x3a, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70}};
inline constexpr IID IID_IMediaEvent = {0x56a868b6, 0x0ad4, 0x11ce, {0xb0, 0x3a, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70}};
inline constexpr IID IID_IMediaEventSink = {0x56a868a2, 0x0ad4, 0x11ce, {0xb0, 0x3a, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70}};
inline constexpr IID IID_IFileSourceFilter = {0x56a868a6, 0x0ad4, 0x11ce, {0xb0, 0x3a, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70}};
inline constexpr IID IID_IAsyncReader = {0x56a868aa, 0x0ad4, 0x11ce, {0xb0, 0x3a, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70}};
inline constexpr IID IID_IMemInputPin = {0x56a8689d, 0x0ad4, 0x11ce, {0xb0, 0x3a, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70}};
inline constexpr IID IID_IVideoWindow = {0x56a868b4, 0x0ad4, 0x11ce, {0xb0, 0x3a, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70}};
// The media layer's own seeking interface (the shape of its methods is ours), on the graph manager
// and on renderers.
inline constexpr IID IID_IMediaSeeking = {0x6d8f2a31, 0x9c4e, 0x4b57, {0x8a, 0x21, 0x3f, 0x5e, 0x70, 0x1c, 0x9b, 0x42}};
inline constexpr IID IID_IQualProp = {0x1bd0ecb0, 0xf8e2, 0x11ce, {0xaa, 0xc6, 0x00, 0x20, 0xaf, 0x0b, 0x99, 0xa3}};

enum PIN_DIRECTION { PINDIR_INPUT = 0, PINDIR_OUTPUT = 1 };
enum FILTER_STATE { State_Stopped = 0, State_Paused = 1, State_Running = 2 };

struct IFilterGraph;
struct IBaseFilter;
class MediaType;

struct FILTER_INFO {
    WCHAR achName[MAX_FILTER_NAME];
    IFilterGraph* pGraph;  // carries a reference when set
};

struct PIN_INFO {
    IBaseFilter* pFilter;  // carries a reference
    PIN_DIRECTION dir;
    WCHAR achName[MAX_PIN_NAME];
};

struct IPin : IUnknown {
    // On an output pin: connect to `receiver`, with `type` or, when null, any type both accept.
    virtual HRESULT Connect(IPin* receiver, const MediaType* type) = 0;
    // On an input pin: accept or refuse a connection proposed by `connector`.
    virtual HRESULT ReceiveConnection(IPin* connector, const MediaType* type) = 0;
    virtual HRESULT Disconnect() = 0;
    virtual HRESULT ConnectedTo(IPin** pin) = 0;
    virtual HRESULT ConnectionMediaType(MediaType* type) = 0;
    virtual HRESULT QueryPinInfo(PIN_INFO* info) = 0;
    virtual HRESULT QueryDirection(PIN_DIRECTION* direction) = 0;
    // Upstream tells an input pin that no more data of segment `segment` follows.
    virtual HRESULT EndOfStream(long segment) = 0;
    // On an input pin, from the thread that seeks (never the streaming thread): BeginFlush drops
    // whatever the pin and those downstream of it hold and makes every push return at once, until
    // EndFlush, which comes once the streaming thread has stopped; data after it is a new start.
    virtual HRESULT BeginFlush() = 0;
    virtual HRESULT EndFlush() = 0;
    // On an input pin, before the first sample of segment `segment`, on the thread that starts
    // streaming. With `exactFrom` at 0 or more, the segment shows nothing before the picture at
    // that stream time (the last one starting at or before it): what a decoder decodes on the way
    // there goes downstream as preroll, never shown.
    virtual HRESULT NewSegment(long segment, REFERENCE_TIME exactFrom) = 0;
};

struct IEnumPins : IUnknown {
    virtual HRESULT Next(ULONG count, IPin** pins, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
};

struct IBaseFilter : IUnknown {
    virtual HRESULT GetClassID(CLSID* clsid) = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT Run(REFERENCE_TIME start) = 0;
    // From Running only; Run resumes with `start` moved by the time paused.
    virtual HRESULT Pause() = 0;
    virtual HRESULT GetState(DWORD timeoutMs, FILTER_STATE* state) = 0;
    virtual HRESULT EnumPins(IEnumPins** pins) = 0;
    virtual HRESULT QueryFilterInfo(FILTER_INFO* info) = 0;
    // The graph tells a filter that it joined (graph set) or left (graph null) under `name`.
    virtual HRESULT JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) = 0;
};

struct IEnumFilters : IUnknown {
    virtual HRESULT Next(ULONG count, IBaseFilter** filters, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
};

struct IFilterGraph : IUnknown {
    // Adds `filter` under `name` (its class's name when null); a name already taken gets a number
    // appended and the result VFW_S_DUPLICATE_NAME.
    virtual HRESULT AddFilter(IBaseFilter* filter, LPCWSTR name) = 0;
    virtual HRESULT RemoveFilter(IBaseFilter* filter) = 0;
    // Filters in the order in which they were added.
    virtual HRESULT EnumFilters(IEnumFilters** filters) = 0;
    virtual HRESULT FindFilterByName(LPCWSTR name, IBaseFilter** filter) = 0;
    virtual HRESULT ConnectDirect(IPin* output, IPin* input, const MediaType* type) = 0;
    virtual HRESULT Disconnect(IPin* pin) = 0;
};

struct IGraphBuilder : IFilterGraph {
    virtual HRESULT Connect(IPin* output, IPin* input) = 0;
    // Completes the graph from `output` with the first registered renderer that connects.
    virtual HRESULT Render(IPin* output) = 0;
    // Adds a file source for `fileName` under `filterName`, or under the file name when null.
    virtual HRESULT AddSourceFilter(LPCWSTR fileName, LPCWSTR filterName, IBaseFilter** filter) = 0;
};

struct IMediaControl : IUnknown {
    virtual HRESULT Run() = 0;
    // Stops the clock; a stopped graph is run first. Run resumes where the pause began.
    virtual HRESULT Pause() = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT GetState(LONG timeoutMs, FILTER_STATE* state) = 0;
};

struct IMediaEvent : IUnknown {
    // Waits until playback has ended (see the contract above), or `timeoutMs` has passed (E_ABORT).
    // Meanwhile it pauses, resumes, moves and steps the graph as its renderers' users ask.
    virtual HRESULT WaitForCompletion(long timeoutMs, long* eventCode) = 0;
};

struct IMediaEventSink : IUnknown {
    virtual HRESULT Notify(long eventCode, LONG_PTR param1, LONG_PTR param2) = 0;
};

struct IFileSourceFilter : IUnknown {
    virtual HRESULT Load(LPCWSTR fileName, const MediaType* type) = 0;
};

// How IMediaSeeking::SetPositions reads its time.
constexpr DWORD SEEK_ABSOLUTE = 0;  // a stream time
constexpr DWORD SEEK_RELATIVE = 1;  // a move from the picture on screen (negative: back)
// Combined with either: land on the picture at the time itself, decoding from the key frame before
// it and showing nothing in between, instead of on the key frame.
constexpr DWORD SEEK_EXACT = 2;

// Moving in a stream. Times are stream times (0 is the first picture), in REFERENCE_TIME units.
struct IMediaSeeking : IUnknown {
    // The stream's length; E_NOTIMPL when it cannot be known.
    virtual HRESULT GetDuration(LONGLONG* duration) = 0;
    // The time of the picture on screen (of the last one shown, when paused or ended).
    virtual HRESULT GetCurrentPosition(LONGLONG* position) = 0;
    // Moves playback to the key frame at or before the target (`*position`, read as `flags` say),
    // flushing what is under way; the clock starts again there, and a paused graph shows the new
    // picture and stays paused. A target after the picture on screen never lands at or before it:
    // then the next key frame after it is taken, and without one the stream ends as at its end.
    // With SEEK_EXACT it lands on the picture at the target instead (the last one there, past the
    // end). Where the stream cannot find its key frames (a damaged index) it starts again from its
    // beginning; a file that cannot move at all ends as at its end. On success `*position` receives
    // where it landed: the key frame's time, the target for an exact move or where no key frame is
    // known (ahead, or at all), the stream's length when the file could not move. Fails with
    // VFW_E_WRONG_STATE while stopped; a streaming thread that cannot start again ends playback with
    // EC_ERRORABORT, and the move fails.
    virtual HRESULT SetPositions(LONGLONG* position, DWORD flags) = 0;
};

// Stepping frame by frame, on the graph (which pauses first) and on renderers; the graph's thread.
inline constexpr IID IID_IFrameStep = {0x4c1f7a52, 0x2e90, 0x4d6b, {0x93, 0x0a, 0x5b, 0x21, 0xc8, 0x47, 0xd3, 0x16}};
struct IFrameStep : IUnknown {
    // Shows the next picture (`frames` 1) or the one before the picture on screen (-1), paused.
    // S_FALSE when there is none (the end, the start).
    virtual HRESULT Step(LONG frames) = 0;
};

// Random access to a byte stream, served by a source's output pin. Safe from any thread.
struct IAsyncReader : IUnknown {
    // Reads exactly `length` bytes at `position`; S_FALSE when the stream ended before.
    virtual HRESULT SyncRead(LONGLONG position, LONG length, BYTE* buffer, LONG* read) = 0;
    virtual HRESULT Length(LONGLONG* total, LONGLONG* available) = 0;
};

// A renderer's window.
struct IVideoWindow : IUnknown {
    virtual HRESULT put_Caption(LPCWSTR caption) = 0;
    // The file shown: pictures saved from the window go beside it.
    virtual HRESULT put_SourceFile(LPCWSTR path) = 0;
};

// Renderer statistics.
struct IQualProp : IUnknown {
    virtual HRESULT get_FramesDroppedInRenderer(int* frames) = 0;
    virtual HRESULT get_FramesDrawn(int* frames) = 0;
    // Time from Run to the first frame on screen, in milliseconds; S_FALSE while none was shown.
    virtual HRESULT get_FirstFrameDelay(int* ms) = 0;
};
