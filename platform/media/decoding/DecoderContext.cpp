/*
 * Opens libavcodec decoders that draw their pictures from a DecoderFrames pool, and frees context
 * and pool together, also when opening fails halfway.
 */
#include "platform/media/decoding/DecoderContext.h"

#include "platform/media/decoding/DecoderFrames.h"

void DecoderContextDeleter::operator()(AVCodecContext* codec) const
{
    // Looked up before the free, which takes the opaque pointer with it; deleted after, since the
    // decoder may use the pool until then.
    DecoderFrames* frames = DecoderFrames::Of(codec);
    avcodec_free_context(&codec);
    delete frames;
}

HRESULT OpenDecoder(const AVCodecParameters& par, AVRational timeBase, int threads, DecoderContextPtr* decoder)
{
    const AVCodec* codec = avcodec_find_decoder(par.codec_id);
    DecoderContextPtr context(avcodec_alloc_context3(codec));
    if (!context) return E_OUTOFMEMORY;
    if (avcodec_parameters_to_context(context.get(), &par) < 0) return VFW_E_TYPE_NOT_ACCEPTED;
    context->pkt_timebase = timeBase;
    context->thread_count = threads;
    if (!DecoderFrames::Serve(context.get())) return E_OUTOFMEMORY;
    if (avcodec_open2(context.get(), codec, nullptr) < 0) return VFW_E_TYPE_NOT_ACCEPTED;
    *decoder = std::move(context);
    return S_OK;
}
