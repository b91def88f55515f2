#include "platform/media/filters/StreamPlace.h"

#include <algorithm>
#include <memory>

#include "platform/media/filters/FilterInternal.h"

namespace {

std::int64_t FirstTimestamp(const AVStream& stream)
{
    return stream.start_time != AV_NOPTS_VALUE ? stream.start_time : 0;
}

std::int64_t TimestampOf(const AVPacket& packet) { return packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts; }

struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

// libavformat notes each key frame in its index as it reads past it; a file without an index (or
// with one cut short) has one only as far as it was read. Reading on from the last key frame it
// knows until past `until` (or to the end of the file) makes it hold every key frame up to there.
// Only packets are read, nothing is decoded: a scan costs about what reading the file does.
void ScanTo(AVFormatContext& format, AVStream& st, int stream, std::int64_t until, const std::function<bool()>& abandoned)
{
    // A check costs a lock at most; packets of a large clip come by the thousand a second.
    constexpr int kPacketsBetweenChecks = 32;
    const int known = avformat_index_get_entries_count(&st);
    if (known > 0 && avformat_index_get_entry(&st, known - 1)->timestamp > until) return;
    const bool placed = known > 0 ? av_seek_frame(&format, stream, avformat_index_get_entry(&st, known - 1)->timestamp,
                                                  AVSEEK_FLAG_BACKWARD) >= 0
                                  : avformat_seek_file(&format, -1, INT64_MIN, 0, INT64_MAX, 0) >= 0;
    std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
    if (!placed || !packet) return;
    for (int read = 0; av_read_frame(&format, packet.get()) >= 0; ++read) {
        const bool past = packet->stream_index == stream && TimestampOf(*packet) != AV_NOPTS_VALUE && TimestampOf(*packet) > until;
        av_packet_unref(packet.get());
        if (past) return;
        if (abandoned && read % kPacketsBetweenChecks == kPacketsBetweenChecks - 1 && abandoned()) return;
    }
}

// In the stream's time base: a few frames per frame that the decoder holds back.
std::int64_t ReorderMargin(const AVStream& st)
{
    const int held = st.codecpar->video_delay;
    if (held <= 0) return 0;
    const AVRational rate = st.avg_frame_rate.num > 0 ? st.avg_frame_rate : st.r_frame_rate;
    const std::int64_t frame = rate.num > 0 && rate.den > 0 ? av_rescale_q(1, av_inv_q(rate), st.time_base) : 1;
    return (3 + 2 * static_cast<std::int64_t>(held)) * std::max<std::int64_t>(frame, 1);
}

}  // namespace

bool LandingGate::Passes(const AVPacket& packet)
{
    if (m_open) return true;
    // Whatever comes before the landing's key frame belongs to the place left (other streams' too).
    if (packet.stream_index != m_landing.stream || !(packet.flags & AV_PKT_FLAG_KEY)) return false;
    const std::int64_t at = TimestampOf(packet);
    if (m_landing.after != AV_NOPTS_VALUE && (at == AV_NOPTS_VALUE || at <= m_landing.after)) return false;
    m_open = true;
    return true;
}

bool StreamDuration(const AVFormatContext& format, const AVStream& stream, REFERENCE_TIME* duration)
{
    if (stream.duration != AV_NOPTS_VALUE && stream.duration > 0 && stream.time_base.num > 0) {
        *duration = ToReferenceTime(stream.duration, stream.time_base);
        return true;
    }
    if (format.duration != AV_NOPTS_VALUE && format.duration > 0) {
        *duration = ToReferenceTime(format.duration, AV_TIME_BASE_Q);
        return true;
    }
    return false;
}

Landing MoveTo(AVFormatContext& format, int stream, REFERENCE_TIME target, REFERENCE_TIME current, bool exact,
               const std::function<bool()>& abandoned, REFERENCE_TIME* landed)
{
    AVStream& st = *format.streams[stream];
    const std::int64_t first = FirstTimestamp(st);
    // Down, so that the key frame "at or before" a time never lands after it.
    auto timestampOf = [&](REFERENCE_TIME t) {
        return first + av_rescale_q_rnd(t, kReferenceTimeBase, st.time_base, AV_ROUND_DOWN);
    };
    auto timeOf = [&](std::int64_t ts) { return ToReferenceTime(ts - first, st.time_base); };

    target = std::max<REFERENCE_TIME>(target, 0);
    // An exact move past the end lands on the last picture. Said so, the decoder knows which
    // pictures come just before the landing: the ones a step back reaches, which it may not skip.
    REFERENCE_TIME length = 0;
    if (exact && StreamDuration(format, st, &length) && target >= length) target = std::max<REFERENCE_TIME>(length - 1, 0);
    // An exact move needs the key frame before its picture, wherever the picture on screen is.
    const bool forward = !exact && target > current;
    const std::int64_t wanted = timestampOf(target);
    const std::int64_t onScreen = timestampOf(current);
    Landing landing;
    landing.stream = stream;
    if (forward) landing.after = onScreen;

    // A stream that reorders stores a key frame's chunk ahead of pictures shown before it, which an
    // open group of pictures decodes only with the key frame before: an exact move reaches its
    // picture from a key frame that far before it, at the cost of decoding a little more.
    const std::int64_t search = exact ? wanted - ReorderMargin(st) : wanted;
    std::int64_t seekTo = exact ? std::max(search, first) : wanted;
    bool known = false;
    ScanTo(format, st, stream, forward ? std::max(wanted, onScreen) : wanted, abandoned);
    if (avformat_index_get_entries_count(&st) > 0) {
        int i = av_index_search_timestamp(&st, search, AVSEEK_FLAG_BACKWARD);
        auto timestampAt = [&](int index) { return avformat_index_get_entry(&st, index)->timestamp; };
        if (forward && (i < 0 || timestampAt(i) <= onScreen)) {
            // The key frame before the target is not ahead: the next one after the picture is.
            const int next = av_index_search_timestamp(&st, onScreen + 1, 0);
            i = next >= 0 ? next : av_index_search_timestamp(&st, onScreen, AVSEEK_FLAG_BACKWARD);
            known = next >= 0;
        } else {
            known = i >= 0;
        }
        if (i >= 0) seekTo = timestampAt(i);
    }
    if (av_seek_frame(&format, stream, seekTo, AVSEEK_FLAG_BACKWARD) < 0) {
        known = false;
        seekTo = first;
        if (avformat_seek_file(&format, -1, INT64_MIN, 0, INT64_MAX, 0) < 0) {
            landing.atEnd = true;
            if (!StreamDuration(format, st, landed)) *landed = current;
            return landing;
        }
    }
    *landed = known && !exact ? timeOf(seekTo) : target;
    return landing;
}
