#include "platform/media/filters/AviDecompressor.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <atomic>
#include <deque>
#include <thread>
#include <utility>

#include "platform/media/decoding/DecoderContext.h"
#include "platform/media/filters/FilterInternal.h"
#include "platform/media/decoding/FrameConverter.h"
#include "platform/media/decoding/LoneKeyFrame.h"
#include "platform/media/decoding/TurboJpegDecoder.h"
#include "platform/media/display/FrameScheduler.h"

namespace {

// Beyond this a frame is taken for hostile input rather than video (8K is 7680 x 4320); it also
// bounds what a renderer allocates for one picture.
constexpr int kMaxSide = 8192;
// Used when a stream states no frame rate: the common PAL rate.
constexpr AVRational kFallbackFrameDuration{1, 25};
// Pixels per second that one thread of libavcodec decodes in time on a modest desktop core (1080p at
// 30 fps of H.264 takes about a third of one). Beyond this the codec gets its own threads: frame
// threads delay the first picture by one frame per thread, well within what starting takes.
constexpr double kOneThreadPixelRate = 1920.0 * 1080 * 30;
// Pictures larger than 720p get threads whatever their rate: a step back or an exact move decodes
// the stretch from the key frame before it flat out while the user waits, and a stretch of 1080p
// H.264 takes one thread about 0.7 s.
constexpr double kOneThreadPixels = 1280.0 * 720;
constexpr int kMaxCodecThreads = 4;

int CodecThreads(const AVCodecParameters& par, AVRational frameRate)
{
    const double fps = frameRate.num > 0 && frameRate.den > 0 ? av_q2d(frameRate) : av_q2d(av_inv_q(kFallbackFrameDuration));
    const double pixels = static_cast<double>(par.width) * par.height;
    if (pixels <= kOneThreadPixels && pixels * fps <= kOneThreadPixelRate) return 1;
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores, 1, kMaxCodecThreads);
}

class AviDecompressor;

class DecoderInputPin final : public MemInputPin {
public:
    explicit DecoderInputPin(AviDecompressor& decoder);

    HRESULT Receive(const MediaSample& sample) override;
    HRESULT EndOfStream(long segment) override;
    HRESULT BeginFlush() override;
    HRESULT EndFlush() override;
    HRESULT NewSegment(long segment, REFERENCE_TIME exactFrom) override;

protected:
    HRESULT CheckMediaType(const MediaType& type) override;
    HRESULT CompleteConnect(IPin* peer) override;
    void BreakConnect() override;

private:
    AviDecompressor& m_decoder;
};

// Seeking passes through, to the splitter.
class DecoderOutputPin final : public BasePin, public IStreamSeeking {
public:
    explicit DecoderOutputPin(AviDecompressor& decoder);
    HRESULT Deliver(const MediaSample& sample) { return m_receiver ? m_receiver->Receive(sample) : S_FALSE; }

    HRESULT QueryInterface(REFIID iid, void** object) override { return BasePin::QueryInterface(iid, object); }
    ULONG AddRef() override { return BasePin::AddRef(); }
    ULONG Release() override { return BasePin::Release(); }
    HRESULT GetDuration(REFERENCE_TIME* duration) override;
    HRESULT Seek(const SeekOrder& order, REFERENCE_TIME* landed) override;

protected:
    HRESULT CheckMediaType(const MediaType& type) override;
    bool GetMediaType(int index, MediaType* type) override;
    HRESULT CompleteConnect(IPin* peer) override;
    void BreakConnect() override { SafeRelease(m_receiver); }
    void* FindInterface(REFIID iid) override { return iid == IID_IStreamSeeking ? static_cast<IStreamSeeking*>(this) : nullptr; }

private:
    AviDecompressor& m_decoder;
    IMemInputPin* m_receiver = nullptr;  // one reference while connected
};

class AviDecompressor final : public ComObject<AviDecompressor, BaseFilter> {
public:
    AviDecompressor() : ComObject(std::in_place, CLSID_AVIDec)
    {
        m_input = static_cast<DecoderInputPin*>(AddPin(std::make_unique<DecoderInputPin>(*this)));
        m_output = static_cast<DecoderOutputPin*>(AddPin(std::make_unique<DecoderOutputPin>(*this)));
    }
    void* FindInterface(REFIID iid) { return iid == IID_IBaseFilter ? static_cast<IBaseFilter*>(this) : nullptr; }

    HRESULT OpenCodec(const MediaType& type);
    void CloseCodec() { m_codec.reset(); }
    // The frame layouts the output offers, best first.
    std::vector<AVPixelFormat> OutputFormats() const;
    const MediaType& InputType() const { return m_input->Type(); }
    const DecoderInputPin& Input() const { return *m_input; }
    bool InputConnected() const { return m_input->IsConnected(); }
    void SetOutputFormat(AVPixelFormat format) { m_converter.SetTarget(format, InputType().width, InputType().height); }

    HRESULT Decode(const AVPacket* packet);
    // A seek: decoding stops at once (every packet is refused) until EndFlush, which comes once the
    // streaming thread has stopped, and starts the decoder again for the key frame that follows.
    void BeginFlush();
    void EndFlush();
    bool Flushing() const { return m_flushing; }
    // Before streaming starts again (see IPin::NewSegment).
    void NewSegment(long segment, REFERENCE_TIME exactFrom);
    long Segment() const { return m_segment; }

private:
    friend class ComObject<AviDecompressor, BaseFilter>;
    ~AviDecompressor() override = default;

    // The stream's first key frame, its picture sent ahead of the decoder's (see LoneKeyFrame.h).
    HRESULT DecodeFirstKeyFrame(const AVPacket& packet);
    HRESULT DeliverFrames();
    // Times, converts and sends one decoded frame downstream.
    HRESULT DeliverFrame(AVFrame* decoded);
    // A decoded frame's start on the stream's clock (its first frame starts at 0) and its stop.
    std::pair<REFERENCE_TIME, REFERENCE_TIME> TimesOf(const AVFrame* decoded);
    // Two clocks meet here. Packets carry their chunk's place in the file; the decoder stamps its
    // pictures with its own guess, which for a decoder that holds frames back is later by the
    // frames it holds. Stream times are the decoder's, from its stamp of the stream's first picture
    // (the origin, set in StreamTime only, from the stream's first timestamp and the frames the
    // decoder holds back): the first picture starts at 0. Learning the origin from the first
    // picture decoded instead goes wrong where the decoder stamps that one picture otherwise.
    REFERENCE_TIME StreamTime(int64_t ts);
    // The stream time of a packet's place (a key frame's, whose picture comes first).
    REFERENCE_TIME PacketTime(int64_t ts) const;
    int64_t StreamFirst() const;
    HRESULT Send(AVFrame* decoded, REFERENCE_TIME start, REFERENCE_TIME stop);
    HRESULT Deliver(const FramePtr& out, REFERENCE_TIME start, REFERENCE_TIME stop, bool preroll);
    // An exact segment's landing: the picture held back, shown, and exactness over.
    HRESULT Land();
    void SkipWhatNoStepReaches(const AVPacket& packet);
    // Key frames' pictures and their chunks' places (see m_keyPictureLag).
    void NoteKeyPlace(const AVPacket& packet);
    void LearnKeyPictureLag(const AVFrame& decoded);
    REFERENCE_TIME FrameDuration() const;

    DecoderInputPin* m_input;
    DecoderOutputPin* m_output;
    DecoderContextPtr m_codec;
    FrameConverter m_converter;
    std::unique_ptr<TurboJpegDecoder> m_jpeg;  // MJPEG only; libavcodec takes the frames it declines
    FramePtr m_frame;
    int64_t m_firstTimestamp = AV_NOPTS_VALUE;  // StreamTime's origin
    bool m_fromStart = true;   // the segment started at the stream's beginning
    bool m_flushed = false;    // a flush came since the last segment began
    REFERENCE_TIME m_nextStart = 0;
    bool m_started = false;    // a packet went to the decoder since it was last drained
    bool m_sentAhead = false;  // the first picture went ahead of the decoder, which has yet to give it
    std::atomic<bool> m_flushing{false};
    // The segment under way (set while streaming stops, read on the streaming thread).
    long m_segment = 0;
    // An exact segment: pictures up to this stream time go as preroll, the last of them held back
    // (m_held) until the next shows it is the landing. -1 otherwise.
    REFERENCE_TIME m_exactFrom = -1;
    FramePtr m_held;
    REFERENCE_TIME m_heldStart = 0;
    REFERENCE_TIME m_heldStop = 0;
    REFERENCE_TIME m_lastSent = AV_NOPTS_VALUE;  // the start of the last picture of the segment
    // Where pictures shown before a key frame's come after it in the file (MPEG-4 and MPEG-2 with
    // B-frames, open groups of pictures), the key frame's picture is shown that much later than
    // its chunk's place: learned from the key frames decoded (the places of those sent to the
    // decoder, in order), -1 until then. A key frame moved to goes ahead of the decoder only once
    // it is known: before, the decoder's own stamp is the only right time.
    REFERENCE_TIME m_keyPictureLag = -1;
    std::deque<REFERENCE_TIME> m_keyPlaces;
};

// --- input ---

DecoderInputPin::DecoderInputPin(AviDecompressor& decoder) : MemInputPin(decoder, PINDIR_INPUT, u"XForm In"), m_decoder(decoder) {}

HRESULT DecoderInputPin::CheckMediaType(const MediaType& type)
{
    if (type.majortype != MEDIATYPE_Video || !type.codec) return VFW_E_TYPE_NOT_ACCEPTED;
    if (type.width <= 0 || type.height <= 0 || type.width > kMaxSide || type.height > kMaxSide) return VFW_E_TYPE_NOT_ACCEPTED;
    return avcodec_find_decoder(type.codec->codec_id) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT DecoderInputPin::CompleteConnect(IPin*) { return m_decoder.OpenCodec(Type()); }
void DecoderInputPin::BreakConnect() { m_decoder.CloseCodec(); }

HRESULT DecoderInputPin::Receive(const MediaSample& sample)
{
    if (m_decoder.State() == State_Stopped || m_decoder.Flushing()) return S_FALSE;  // paused, it still decodes
    if (sample.segment != m_decoder.Segment()) return S_OK;  // of a segment a flush ended
    return sample.packet ? m_decoder.Decode(sample.packet) : E_POINTER;
}

HRESULT DecoderInputPin::EndOfStream(long segment)
{
    if (m_decoder.State() == State_Stopped || m_decoder.Flushing()) return S_FALSE;  // paused, it still decodes
    if (segment != m_decoder.Segment()) return S_OK;
    m_decoder.Decode(nullptr);
    return S_OK;
}

HRESULT DecoderInputPin::NewSegment(long segment, REFERENCE_TIME exactFrom)
{
    m_decoder.NewSegment(segment, exactFrom);
    return S_OK;
}

HRESULT DecoderInputPin::BeginFlush()
{
    m_decoder.BeginFlush();
    return S_OK;
}

HRESULT DecoderInputPin::EndFlush()
{
    m_decoder.EndFlush();
    return S_OK;
}

// --- output ---

DecoderOutputPin::DecoderOutputPin(AviDecompressor& decoder) : BasePin(decoder, PINDIR_OUTPUT, u"XForm Out"), m_decoder(decoder) {}

HRESULT DecoderOutputPin::CheckMediaType(const MediaType& type)
{
    if (!m_decoder.InputConnected()) return VFW_E_NOT_CONNECTED;
    const MediaType& in = m_decoder.InputType();
    if (type.majortype != MEDIATYPE_Video || type.width != in.width || type.height != in.height) return VFW_E_TYPE_NOT_ACCEPTED;
    return PixelFormatOfSubtype(type.subtype) != AV_PIX_FMT_NONE ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

bool DecoderOutputPin::GetMediaType(int index, MediaType* type)
{
    if (!m_decoder.InputConnected()) return false;
    const std::vector<AVPixelFormat> formats = m_decoder.OutputFormats();
    if (index < 0 || index >= static_cast<int>(formats.size())) return false;
    const MediaType& in = m_decoder.InputType();
    *type = MediaType();
    type->majortype = MEDIATYPE_Video;
    type->subtype = SubtypeOfPixelFormat(formats[index]);
    type->pixelFormat = formats[index];
    type->width = in.width;
    type->height = in.height;
    type->frameRate = in.frameRate;
    type->timeBase = kReferenceTimeBase;
    return true;
}

HRESULT DecoderOutputPin::GetDuration(REFERENCE_TIME* duration)
{
    IStreamSeeking* upstream = UpstreamSeeking(m_decoder.Input());
    if (!upstream) return E_NOTIMPL;
    const HRESULT hr = upstream->GetDuration(duration);
    upstream->Release();
    return hr;
}

HRESULT DecoderOutputPin::Seek(const SeekOrder& order, REFERENCE_TIME* landed)
{
    IStreamSeeking* upstream = UpstreamSeeking(m_decoder.Input());
    if (!upstream) return E_NOTIMPL;
    const HRESULT hr = upstream->Seek(order, landed);
    upstream->Release();
    return hr;
}

HRESULT DecoderOutputPin::CompleteConnect(IPin* peer)
{
    const HRESULT hr = peer->QueryInterface(IID_IMemInputPin, reinterpret_cast<void**>(&m_receiver));
    if (SUCCEEDED(hr)) m_decoder.SetOutputFormat(PixelFormatOfSubtype(Type().subtype));
    return hr;
}

// --- filter ---

HRESULT AviDecompressor::OpenCodec(const MediaType& type)
{
    // Decoding runs on the splitter's streaming thread, as the platform's decoder does; libavcodec
    // adds threads of its own only where one thread would fall behind the clip.
    DecoderContextPtr codec;
    const HRESULT hr = OpenDecoder(*type.codec, type.timeBase, CodecThreads(*type.codec, type.frameRate), &codec);
    if (FAILED(hr)) return hr;
    m_frame.reset(av_frame_alloc());
    if (!m_frame) return E_OUTOFMEMORY;
    m_jpeg.reset();
    if (type.codec->codec_id == AV_CODEC_ID_MJPEG) m_jpeg = std::make_unique<TurboJpegDecoder>();
    m_codec = std::move(codec);
    m_keyPictureLag = -1;
    m_keyPlaces.clear();
    m_firstTimestamp = AV_NOPTS_VALUE;
    m_fromStart = true;
    m_flushed = false;
    m_nextStart = 0;
    m_started = false;
    m_sentAhead = false;
    return S_OK;
}

std::vector<AVPixelFormat> AviDecompressor::OutputFormats() const
{
    const AVCodecParameters* par = InputType().codec.get();
    auto native = static_cast<AVPixelFormat>(par->format);
    if (native == AV_PIX_FMT_YUVJ420P) native = AV_PIX_FMT_YUV420P;  // its frames carry their range
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(native);
    const bool rgbLike = desc && (desc->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL));
    std::vector<AVPixelFormat> formats;
    // MJPEG in 4:2:0 travels as decoded, planar: the window converts it in the pass that puts it
    // on screen, which costs less than libjpeg-turbo's conversion to RGB followed by a copy of
    // pixels more than twice as large. Other samplings libjpeg-turbo converts to RGB as it
    // decodes, which beats libavcodec's planes followed by a conversion.
    if (par->codec_id == AV_CODEC_ID_MJPEG && native != AV_PIX_FMT_YUV420P) formats.push_back(AV_PIX_FMT_BGRA);
    if (SubtypeOfPixelFormat(native) != GUID_NULL && native != AV_PIX_FMT_BGRA) formats.push_back(native);
    for (AVPixelFormat f : rgbLike ? std::vector<AVPixelFormat>{AV_PIX_FMT_BGRA, AV_PIX_FMT_YUV420P}
                                   : std::vector<AVPixelFormat>{AV_PIX_FMT_YUV420P, AV_PIX_FMT_BGRA}) {
        if (std::find(formats.begin(), formats.end(), f) == formats.end()) formats.push_back(f);
    }
    return formats;
}

REFERENCE_TIME AviDecompressor::FrameDuration() const
{
    const AVRational rate = InputType().frameRate;
    const AVRational duration = rate.num > 0 && rate.den > 0 ? av_inv_q(rate) : kFallbackFrameDuration;
    return ToReferenceTime(1, duration);
}

// Decodes one packet (null: drains the decoder and ends the stream downstream). A packet the codec
// rejects is skipped, as players skip corrupt data; only the receiver's answer stops the stream.
HRESULT AviDecompressor::Decode(const AVPacket* packet)
{
    if (!m_codec) return VFW_E_NOT_CONNECTED;
    HRESULT hr = S_OK;
    FramePtr jpeg;
    if (packet && m_jpeg && packet->data) {
        const MediaType& in = InputType();
        jpeg = m_jpeg->Decode(packet->data, static_cast<size_t>(packet->size), m_converter.Target(), in.width, in.height);
    }
    if (jpeg) {
        jpeg->best_effort_timestamp = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        hr = DeliverFrame(jpeg.get());
    } else if (packet && !m_started && m_exactFrom < 0 && HoldsFramesBack(*InputType().codec) &&
               (m_fromStart || m_keyPictureLag >= 0)) {
        // (An exact move shows a later picture, stamped by the decoder: its key frame's picture
        // need not go ahead. Nor does one whose time is not known yet: see m_keyPictureLag.)
        hr = DecodeFirstKeyFrame(*packet);
    } else {
        if (packet && m_exactFrom >= 0) SkipWhatNoStepReaches(*packet);
        if (packet) NoteKeyPlace(*packet);
        avcodec_send_packet(m_codec.get(), packet);
        hr = DeliverFrames();
    }
    m_started = packet != nullptr;
    if (!packet) {
        // An exact landing past the last picture lands on the last.
        if (hr == S_OK && m_held) hr = Land();
        avcodec_flush_buffers(m_codec.get());
        m_nextStart = 0;
        m_sentAhead = false;
        if (IPin* peer = m_output->Peer()) peer->EndOfStream(m_segment);
    }
    return hr;
}

void AviDecompressor::BeginFlush()
{
    m_flushing = true;
    if (IPin* peer = m_output->Peer()) peer->BeginFlush();
}

void AviDecompressor::EndFlush()
{
    if (m_codec) avcodec_flush_buffers(m_codec.get());
    m_keyPlaces.clear();
    m_flushed = true;
    m_started = false;
    m_sentAhead = false;
    m_held.reset();
    m_flushing = false;
    if (IPin* peer = m_output->Peer()) peer->EndFlush();
}

void AviDecompressor::NewSegment(long segment, REFERENCE_TIME exactFrom)
{
    m_segment = segment;
    m_exactFrom = exactFrom;
    m_held.reset();
    m_lastSent = AV_NOPTS_VALUE;
    if (m_codec) m_codec->skip_frame = AVDISCARD_DEFAULT;
    // A segment without a flush before it is a start from the stream's beginning (Run).
    m_fromStart = !std::exchange(m_flushed, false);
    if (m_fromStart) {
        m_firstTimestamp = AV_NOPTS_VALUE;
        m_nextStart = 0;
    }
    if (IPin* peer = m_output->Peer()) peer->NewSegment(segment, exactFrom);
}

int64_t AviDecompressor::StreamFirst() const
{
    return InputType().firstTimestamp != AV_NOPTS_VALUE ? InputType().firstTimestamp : 0;
}

REFERENCE_TIME AviDecompressor::PacketTime(int64_t ts) const { return ToReferenceTime(ts - StreamFirst(), InputType().timeBase); }

REFERENCE_TIME AviDecompressor::StreamTime(int64_t ts)
{
    if (m_firstTimestamp == AV_NOPTS_VALUE) {
        // The decoder stamps the stream's first picture as late as the frames it holds back.
        const AVRational rate = InputType().frameRate;
        const int64_t frame = rate.num > 0 && rate.den > 0 ? av_rescale_q(1, av_inv_q(rate), InputType().timeBase) : 0;
        m_firstTimestamp = StreamFirst() + InputType().codec->video_delay * frame;
    }
    return ToReferenceTime(ts - m_firstTimestamp, InputType().timeBase);
}

// The lone decoder goes first and alone: on a machine of few cores, the stream's decoder (and its
// threads) working beside it would only slow the first picture down.
HRESULT AviDecompressor::DecodeFirstKeyFrame(const AVPacket& packet)
{
    if (FramePtr ahead = DecodeLoneKeyFrame(*InputType().codec, InputType().timeBase, packet)) {
        // At the stream's start it is its first picture, which starts at 0 however the decoder
        // stamps it then; after a seek it is the key frame moved to, at its place in the file (a
        // decoder that holds frames back stamps its pictures with the packets that push them out,
        // which is that place only once it has caught up).
        const int64_t ts = packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
        REFERENCE_TIME start = 0;
        if (!m_fromStart && ts != AV_NOPTS_VALUE && InputType().timeBase.num > 0) {
            // The stream's first key frame has no pictures before it to show later than its chunk.
            const REFERENCE_TIME place = PacketTime(ts);
            start = place > 0 ? place + std::max<REFERENCE_TIME>(m_keyPictureLag, 0) : 0;
        }
        m_sentAhead = true;
        const HRESULT hr = Send(ahead.get(), start, start + FrameDuration());
        if (hr != S_OK) return hr;
    }
    NoteKeyPlace(packet);
    avcodec_send_packet(m_codec.get(), &packet);
    return DeliverFrames();
}

HRESULT AviDecompressor::DeliverFrames()
{
    while (avcodec_receive_frame(m_codec.get(), m_frame.get()) >= 0) {
        LearnKeyPictureLag(*m_frame);
        if (m_sentAhead) {
            // The key frame comes first on screen: this is the picture sent ahead. It still sets
            // the stream's clock, as it would have.
            m_sentAhead = false;
            TimesOf(m_frame.get());
            av_frame_unref(m_frame.get());
            continue;
        }
        const HRESULT hr = DeliverFrame(m_frame.get());
        av_frame_unref(m_frame.get());
        if (hr != S_OK) return hr;
    }
    return S_OK;
}

void AviDecompressor::NoteKeyPlace(const AVPacket& packet)
{
    constexpr size_t kMostPlaces = 16;
    const int64_t ts = packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
    if (!(packet.flags & AV_PKT_FLAG_KEY) || ts == AV_NOPTS_VALUE || InputType().timeBase.num <= 0) return;
    if (m_keyPlaces.size() == kMostPlaces) m_keyPlaces.pop_front();
    m_keyPlaces.push_back(PacketTime(ts));
}

void AviDecompressor::LearnKeyPictureLag(const AVFrame& decoded)
{
    if (!(decoded.key_frame || decoded.pict_type == AV_PICTURE_TYPE_I) || m_keyPlaces.empty()) return;
    const REFERENCE_TIME place = m_keyPlaces.front();
    m_keyPlaces.pop_front();
    const int64_t stamp = decoded.best_effort_timestamp;
    // The stream's first key frame has no pictures before it to show later than its chunk.
    if (place <= 0 || stamp == AV_NOPTS_VALUE || InputType().timeBase.num <= 0) return;
    m_keyPictureLag = std::max<REFERENCE_TIME>(StreamTime(stamp) - place, 0);
}

HRESULT AviDecompressor::DeliverFrame(AVFrame* decoded)
{
    const auto [start, stop] = TimesOf(decoded);
    return Send(decoded, start, stop);
}

std::pair<REFERENCE_TIME, REFERENCE_TIME> AviDecompressor::TimesOf(const AVFrame* decoded)
{
    const int64_t ts = decoded->best_effort_timestamp;
    REFERENCE_TIME start = m_nextStart;
    if (ts != AV_NOPTS_VALUE && InputType().timeBase.num > 0) start = StreamTime(ts);
    const REFERENCE_TIME stop = start + FrameDuration();
    m_nextStart = stop;
    return {start, stop};
}

HRESULT AviDecompressor::Send(AVFrame* decoded, REFERENCE_TIME start, REFERENCE_TIME stop)
{
    FramePtr out = m_converter.Convert(decoded);
    if (!out) return S_OK;  // a frame that cannot be converted is skipped, as a corrupt one is
    // Within a segment pictures come in the order they are shown. A decoder that holds frames back
    // guesses their times from the chunks' places (AVI keeps no others), and guesses otherwise
    // after a flush: a time that goes back takes the place after the picture before.
    if (m_lastSent != AV_NOPTS_VALUE && start <= m_lastSent) {
        stop = m_lastSent + FrameDuration() + (stop - start);
        start = m_lastSent + FrameDuration();
    }
    m_lastSent = start;
    if (m_exactFrom >= 0) {
        if (start <= m_exactFrom) {
            // Perhaps the landing: held until the next picture says whether it is.
            HRESULT hr = S_OK;
            if (m_held) hr = Deliver(m_held, m_heldStart, m_heldStop, true);
            m_held = std::move(out);
            m_heldStart = start;
            m_heldStop = stop;
            return hr;
        }
        const HRESULT hr = Land();
        if (hr != S_OK) return hr;
    }
    return Deliver(out, start, stop, false);
}

// On the way to an exact landing, only the last pictures before it are kept for stepping back
// (FrameScheduler::kKeptBytes): pictures further back that no other picture refers to need not be
// decoded at all, which spares a stretch of H.264 with B-frames a good part of its decoding.
void AviDecompressor::SkipWhatNoStepReaches(const AVPacket& packet)
{
    const int64_t ts = packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
    const MediaType& type = InputType();
    const int picture = av_image_get_buffer_size(m_converter.Target(), type.width, type.height, 1);
    if (ts == AV_NOPTS_VALUE || type.timeBase.num <= 0 || picture <= 0) return;
    // A few more than are kept: a decoder that holds frames back shows them later than their chunk.
    constexpr int kReorderSlack = 8;
    const REFERENCE_TIME reach = (static_cast<REFERENCE_TIME>(FrameScheduler::kKeptBytes / static_cast<size_t>(picture)) + kReorderSlack) * FrameDuration();
    m_codec->skip_frame = PacketTime(ts) < m_exactFrom - reach ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
}

HRESULT AviDecompressor::Land()
{
    if (m_codec) m_codec->skip_frame = AVDISCARD_DEFAULT;
    m_exactFrom = -1;
    if (!m_held) return S_OK;
    const FramePtr landing = std::move(m_held);
    return Deliver(landing, m_heldStart, m_heldStop, false);
}

HRESULT AviDecompressor::Deliver(const FramePtr& out, REFERENCE_TIME start, REFERENCE_TIME stop, bool preroll)
{
    MediaSample sample;
    sample.frame = out.get();
    sample.start = start;
    sample.stop = stop;
    sample.segment = m_segment;
    sample.preroll = preroll;
    return m_output->Deliver(sample);
}

}  // namespace

HRESULT CreateAviDecompressor(REFIID iid, void** object)
{
    return HandOut(new AviDecompressor, iid, object);
}
