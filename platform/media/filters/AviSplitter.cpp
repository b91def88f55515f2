/*
 * Turns an AVI byte stream into one output pin per stream and pushes packets through them.
 * Connecting the input pin opens the file with libavformat over the peer's IAsyncReader and
 * creates the outputs; disconnecting it closes everything again. A run or a seek sets a landing
 * place and a new segment number, then starts a thread that reads packets and hands each to the
 * pin with its stream index. The control calls and that thread share the format context, the
 * landing and the segment without a lock of their own, so these may be changed only after the
 * thread has been joined.
 */
#include "platform/media/filters/AviSplitter.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <system_error>
#include <cstdio>
#include <cstring>
#include <thread>

extern "C" {
#include <libavformat/avformat.h>
}

#include "platform/media/filters/FilterInternal.h"
#include "platform/media/filters/PinReaderIo.h"
#include "platform/media/filters/StreamPlace.h"
#include "platform/media/filters/StreamingThread.h"

namespace {

class AviSplitter;

// The deleter gets its own copy of the pointer, which avformat_close_input may null. With
// AVFMT_FLAG_CUSTOM_IO set, closing leaves the I/O context alone, so that has to be freed
// separately and later.
struct FormatDeleter {
    void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
};
using FormatPtr = std::unique_ptr<AVFormatContext, FormatDeleter>;

struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

// Describes a stream for connection. Times stay in the stream's own units: firstTimestamp counts
// in timeBase and can be AV_NOPTS_VALUE when libavformat knows no start.
MediaType TypeOfStream(const AVStream* stream)
{
    MediaType type;
    const AVCodecParameters* par = stream->codecpar;
    switch (par->codec_type) {
    case AVMEDIA_TYPE_VIDEO: type.majortype = MEDIATYPE_Video; break;
    case AVMEDIA_TYPE_AUDIO: type.majortype = MEDIATYPE_Audio; break;
    case AVMEDIA_TYPE_SUBTITLE: type.majortype = MEDIATYPE_Text; break;
    default: type.majortype = MEDIATYPE_Stream; break;
    }
    type.subtype = MEDIASUBTYPE_Compressed;
    type.width = par->width;
    type.height = par->height;
    // An average rate of 0/0 or 0/1 means it is unknown, and r_frame_rate is taken instead; 25/1
    // is used as it is.
    type.frameRate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    type.timeBase = stream->time_base;
    type.firstTimestamp = stream->start_time;
    // The type carries a copy of the codec parameters, so it stays usable after the format context
    // and its streams are freed. If allocation or copying fails, type.codec is left empty and the
    // rest of the type still stands.
    AVCodecParameters* copy = avcodec_parameters_alloc();
    if (copy && avcodec_parameters_copy(copy, par) >= 0) {
        type.codec.reset(copy, [](AVCodecParameters* p) { avcodec_parameters_free(&p); });
    } else {
        avcodec_parameters_free(&copy);
    }
    return type;
}

class SplitterInputPin final : public BasePin {
public:
    explicit SplitterInputPin(AviSplitter& splitter);

protected:
    // Only the major type is compared here. Whether the bytes really are AVI shows when
    // CompleteConnect opens them.
    HRESULT CheckMediaType(const MediaType& type) override
    {
        return type.majortype == MEDIATYPE_Stream ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    HRESULT CompleteConnect(IPin* peer) override;
    void BreakConnect() override;

private:
    AviSplitter& m_splitter;
};

class SplitterOutputPin final : public BasePin, public IStreamSeeking {
public:
    SplitterOutputPin(AviSplitter& splitter, int stream, MediaType type, std::u16string name);

    // One set of overrides serves both base interfaces, so a reference taken through either is
    // counted in the same place.
    HRESULT QueryInterface(REFIID iid, void** object) override { return BasePin::QueryInterface(iid, object); }
    ULONG AddRef() override { return BasePin::AddRef(); }
    ULONG Release() override { return BasePin::Release(); }
    HRESULT GetDuration(REFERENCE_TIME* duration) override;
    HRESULT Seek(const SeekOrder& order, REFERENCE_TIME* landed) override;

    int Stream() const { return m_stream; }
    // Pushes one packet of `segment` downstream; S_OK while the receiver wants more.
    HRESULT Deliver(const AVPacket* packet, long segment)
    {
        MediaSample sample;
        sample.packet = packet;
        sample.segment = segment;
        return m_receiver ? m_receiver->Receive(sample) : S_FALSE;
    }
    void DeliverEndOfStream(long segment)
    {
        if (IPin* peer = Peer()) peer->EndOfStream(segment);
    }
    void DeliverBeginFlush()
    {
        if (IPin* peer = Peer()) peer->BeginFlush();
    }
    void DeliverEndFlush()
    {
        if (IPin* peer = Peer()) peer->EndFlush();
    }
    void DeliverNewSegment(long segment, REFERENCE_TIME exactFrom)
    {
        if (IPin* peer = Peer()) peer->NewSegment(segment, exactFrom);
    }

protected:
    HRESULT CheckMediaType(const MediaType& type) override
    {
        return type.majortype == m_offered.majortype && type.subtype == m_offered.subtype ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    // Index 0 is the whole list; the false for index 1 ends the search in BasePin::Connect.
    bool GetMediaType(int index, MediaType* type) override
    {
        if (index != 0) return false;
        *type = m_offered;
        return true;
    }
    // Packets need a peer with IMemInputPin. If it has none, the failure returned here makes
    // BasePin::TryConnect undo both sides of the connection.
    HRESULT CompleteConnect(IPin* peer) override
    {
        return peer->QueryInterface(IID_IMemInputPin, reinterpret_cast<void**>(&m_receiver));
    }
    void BreakConnect() override { SafeRelease(m_receiver); }
    void* FindInterface(REFIID iid) override { return iid == IID_IStreamSeeking ? static_cast<IStreamSeeking*>(this) : nullptr; }

private:
    AviSplitter& m_splitter;
    const int m_stream;
    const MediaType m_offered;
    IMemInputPin* m_receiver = nullptr;  // one reference while connected
};

// m_seekLock serialises Duration, Seek, OnRun and OnStop. The streaming thread does not take it
// itself, so these methods may join the thread while holding it.
class AviSplitter final : public ComObject<AviSplitter, BaseFilter> {
public:
    AviSplitter() : ComObject(std::in_place, CLSID_AviSplitter) { AddPin(std::make_unique<SplitterInputPin>(*this)); }

    void* FindInterface(REFIID iid) { return iid == IID_IBaseFilter ? static_cast<IBaseFilter*>(this) : nullptr; }

    // Reads the stream's header through `reader`; VFW_E_INVALID_FILE_FORMAT unless it is AVI.
    HRESULT Open(IAsyncReader* reader);
    void Close();

    HRESULT Duration(int stream, REFERENCE_TIME* duration);
    HRESULT Seek(int stream, const SeekOrder& order, REFERENCE_TIME* landed);

protected:
    HRESULT OnRun(REFERENCE_TIME start) override;
    void OnStop() override;

private:
    friend class ComObject<AviSplitter, BaseFilter>;
    // The thread must be gone before Close frees the format context and clears the pin list it
    // walks.
    ~AviSplitter() override { StopStreaming(); Close(); }

    void Stream() noexcept;
    // A new segment from the place set (m_landing), announced downstream (`exactFrom`: see
    // IPin::NewSegment), and the streaming thread that delivers it.
    HRESULT StartStreaming(REFERENCE_TIME exactFrom);
    void StopStreaming();

    PinReaderIo m_io;     // outlives m_format, which reads through it
    FormatPtr m_format;
    std::vector<SplitterOutputPin*> m_outputs;  // owned by BaseFilter
    std::thread m_thread;
    // Set by the controlling thread and polled by the streaming thread between packets, hence
    // atomic.
    std::atomic<bool> m_stopRequested{false};
    // False from Open until the first run, which can read on from where the header scan ended;
    // later runs must rewind first.
    bool m_ranBefore = false;
    std::mutex m_seekLock;  // one seek at a time, and none against a state change
    // Where the streaming thread starts delivering, and the segment it delivers; set while it does
    // not run.
    Landing m_landing;
    long m_segment = 0;
};

SplitterOutputPin::SplitterOutputPin(AviSplitter& splitter, int stream, MediaType type, std::u16string name)
    : BasePin(splitter, PINDIR_OUTPUT, std::move(name)), m_splitter(splitter), m_stream(stream), m_offered(std::move(type))
{
}

HRESULT SplitterOutputPin::GetDuration(REFERENCE_TIME* duration)
{
    if (!duration) return E_POINTER;
    return m_splitter.Duration(m_stream, duration);
}

HRESULT SplitterOutputPin::Seek(const SeekOrder& order, REFERENCE_TIME* landed)
{
    if (!landed) return E_POINTER;
    if (!IsConnected()) return VFW_E_NOT_CONNECTED;
    return m_splitter.Seek(m_stream, order, landed);
}

SplitterInputPin::SplitterInputPin(AviSplitter& splitter)
    : BasePin(splitter, PINDIR_INPUT, u"input pin"), m_splitter(splitter)
{
}

// Runs after BasePin has recorded the peer. When Open fails, BasePin disconnects again, which
// leads to Close, so Close has to cope with nothing being open.
HRESULT SplitterInputPin::CompleteConnect(IPin* peer)
{
    IAsyncReader* reader = nullptr;
    if (FAILED(peer->QueryInterface(IID_IAsyncReader, reinterpret_cast<void**>(&reader)))) return VFW_E_TYPE_NOT_ACCEPTED;
    const HRESULT hr = m_splitter.Open(reader);
    reader->Release();
    return hr;
}

void SplitterInputPin::BreakConnect() { m_splitter.Close(); }

// Builds everything in locals and moves it into the members only on success. On an early return
// `owned` is destroyed before `io`, so the context never outlives the I/O it reads through.
HRESULT AviSplitter::Open(IAsyncReader* reader)
{
    PinReaderIo io = MakePinReaderIo(reader);
    AVFormatContext* format = avformat_alloc_context();
    // Either allocation may have failed; avformat_free_context accepts null.
    if (!io || !format) {
        avformat_free_context(format);
        return E_OUTOFMEMORY;
    }
    format->pb = io.get();
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    // Only AVI is accepted, whatever the bytes would probe as.
    if (avformat_open_input(&format, nullptr, av_find_input_format("avi"), nullptr) < 0) return VFW_E_INVALID_FILE_FORMAT;
    FormatPtr owned(format);
    if (owned->nb_streams == 0 || avformat_find_stream_info(owned.get(), nullptr) < 0) return VFW_E_INVALID_FILE_FORMAT;
    for (unsigned i = 0; i < owned->nb_streams; ++i) {
        // "Stream " and the ten digits of the largest 32-bit number take 18 bytes with the
        // terminator, so 24 are enough. The first stream becomes "Stream 00". The text is ASCII,
        // so widening it char by char is exact.
        char name[24];
        std::snprintf(name, sizeof name, "Stream %02u", i);
        auto pin = std::make_unique<SplitterOutputPin>(*this, static_cast<int>(i), TypeOfStream(owned->streams[i]),
                                                       std::u16string(name, name + std::strlen(name)));
        m_outputs.push_back(static_cast<SplitterOutputPin*>(AddPin(std::move(pin))));
    }
    m_io = std::move(io);
    m_format = std::move(owned);
    m_ranBefore = false;
    return S_OK;
}

// Breaks both ends of every output connection, since BasePin::Disconnect clears only its own side.
// ConnectedTo returns a reference, which is released here once the peer is disconnected.
void AviSplitter::Close()
{
    for (SplitterOutputPin* pin : m_outputs) {
        IPin* peer = nullptr;
        if (SUCCEEDED(pin->ConnectedTo(&peer))) {
            peer->Disconnect();
            peer->Release();
        }
        pin->Disconnect();
        // A retired pin is no longer listed, but the object stays with BaseFilter, so a pointer
        // someone still holds does not dangle.
        RetirePin(pin);
    }
    m_outputs.clear();
    // The context goes first because it reads through m_io.
    m_format.reset();
    m_io.reset();
}

// E_NOTIMPL means that no duration could be worked out for this stream, while VFW_E_NOT_CONNECTED
// covers a closed file and an index out of range.
HRESULT AviSplitter::Duration(int stream, REFERENCE_TIME* duration)
{
    std::lock_guard<std::mutex> hold(m_seekLock);
    if (!m_format || stream < 0 || stream >= static_cast<int>(m_format->nb_streams)) return VFW_E_NOT_CONNECTED;
    return StreamDuration(*m_format, *m_format->streams[stream], duration) ? S_OK : E_NOTIMPL;
}

// On the graph's thread. The streaming thread stops first: the format context is its alone while
// it runs, and libavformat adds to the index as it reads.
HRESULT AviSplitter::Seek(int stream, const SeekOrder& order, REFERENCE_TIME* landed)
{
    std::lock_guard<std::mutex> hold(m_seekLock);
    if (!m_format || stream < 0 || stream >= static_cast<int>(m_format->nb_streams)) return VFW_E_NOT_CONNECTED;
    // Stop() sets the state before OnStop asks for m_seekLock. A seek that comes later is refused
    // here; one already past this check finishes first, and OnStop then joins the thread it
    // started.
    if (State() == State_Stopped) return VFW_E_WRONG_STATE;
    // The flag goes up before the flush, so that a thread whose Receive returns because of the
    // flush sees it and reads no further packet. The join comes after BeginFlush because it would
    // otherwise wait for a Receive held up downstream.
    m_stopRequested = true;
    for (SplitterOutputPin* pin : m_outputs) pin->DeliverBeginFlush();
    if (m_thread.joinable()) m_thread.join();
    m_landing = MoveTo(*m_format, stream, order.target, order.current, order.exact, order.abandoned, landed);
    // Flushing ends only when the old thread is gone, so no packet of the old segment can arrive
    // after it.
    for (SplitterOutputPin* pin : m_outputs) pin->DeliverEndFlush();
    // -1 stands for a seek that is not exact, so an exact landing before zero is raised to 0:
    // -400000 becomes 0, and 1200000 stays.
    const HRESULT hr = StartStreaming(order.exact ? std::max<REFERENCE_TIME>(*landed, 0) : -1);
    // Without its streaming thread nothing would ever reach the renderers, nor would the end.
    if (FAILED(hr)) NotifyEvent(EC_ERRORABORT);
    return hr;
}

// Called when leaving Stopped, also by way of Pause; going from paused to running does not come
// here and the thread simply carries on.
HRESULT AviSplitter::OnRun(REFERENCE_TIME)
{
    std::lock_guard<std::mutex> hold(m_seekLock);
    if (!m_format) return VFW_E_NOT_CONNECTED;
    // Stream -1 counts in AV_TIME_BASE units. The target is 0, with the widest limits on both
    // sides so that any nearby position will do. The result is not checked.
    if (m_ranBefore) avformat_seek_file(m_format.get(), -1, INT64_MIN, 0, INT64_MAX, 0);
    m_ranBefore = true;
    // Forgets the place of an earlier seek, so that a new run does not start from it.
    m_landing = Landing();
    return StartStreaming(-1);
}

// Needs the previous thread joined: assigning to a joinable std::thread ends the process. The
// flag, the segment number and the announcements all come before the thread starts, so it sees
// them and no packet can overtake its NewSegment.
HRESULT AviSplitter::StartStreaming(REFERENCE_TIME exactFrom)
{
    m_stopRequested = false;
    ++m_segment;
    for (SplitterOutputPin* pin : m_outputs) pin->DeliverNewSegment(m_segment, exactFrom);
    try {
        m_thread = StartStreamingThread([this] { Stream(); });
    } catch (const std::system_error&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

// No flush is sent here, so the join lasts until a Receive in progress returns by itself.
void AviSplitter::OnStop()
{
    std::lock_guard<std::mutex> hold(m_seekLock);
    StopStreaming();
}

void AviSplitter::StopStreaming()
{
    m_stopRequested = true;
    if (m_thread.joinable()) m_thread.join();
}

// The streaming thread. A read error ends the streams as the end of the file does: what was read
// is played, then playback completes.
void AviSplitter::Stream() noexcept
{
    try {
        std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
        // The pins still wanting packets. Packets of other streams are read and dropped, and when
        // the list is empty, reading stops before the end of the file.
        std::vector<SplitterOutputPin*> active;
        for (SplitterOutputPin* pin : m_outputs) {
            if (pin->IsConnected()) active.push_back(pin);
        }
        LandingGate gate(m_landing);
        // A landing at the end has nothing to read: the loop is skipped and the end of stream goes
        // out at once.
        if (gate.AtEnd()) active.clear();
        while (packet && !active.empty() && !m_stopRequested) {
            if (av_read_frame(m_format.get(), packet.get()) < 0) break;
            if (!gate.Passes(*packet)) {
                av_packet_unref(packet.get());
                continue;
            }
            for (auto it = active.begin(); it != active.end(); ++it) {
                if ((*it)->Stream() != packet->stream_index) continue;
                // Any answer but S_OK, S_FALSE included, drops this pin while the others go on.
                // Erasing invalidates the iterator, so the break must follow.
                if ((*it)->Deliver(packet.get(), m_segment) != S_OK) active.erase(it);
                break;
            }
            av_packet_unref(packet.get());
        }
        if (!packet) NotifyEvent(EC_ERRORABORT);
        // A stop or a seek is not the end of the stream, so none is announced.
        if (m_stopRequested) return;
        // Walks all outputs rather than `active`, so a pin dropped earlier still gets its end of
        // stream.
        for (SplitterOutputPin* pin : m_outputs) {
            if (pin->IsConnected()) pin->DeliverEndOfStream(m_segment);
        }
    } catch (...) {
        NotifyEvent(EC_ERRORABORT);
    }
}

}  // namespace

HRESULT CreateAviSplitter(REFIID iid, void** object)
{
    return HandOut(new AviSplitter, iid, object);
}
