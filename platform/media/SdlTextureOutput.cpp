#include "platform/media/SdlTextureOutput.h"

#include <SDL.h>

#include <cstring>

#include "platform/media/SdlPixelFormats.h"

std::unique_ptr<SdlTextureOutput> SdlTextureOutput::Make(SDL_Window* window, int width, int height, AVPixelFormat format)
{
    std::unique_ptr<SdlTextureOutput> output(new SdlTextureOutput(width, height, format));
    output->m_renderer = SDL_CreateRenderer(window, -1, 0);
    if (!output->m_renderer) return nullptr;
    output->m_texture = SDL_CreateTexture(output->m_renderer, SdlPixelFormatOf(format), SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!output->m_texture) return nullptr;
    // Video is opaque: SDL would otherwise blend RGB32 pictures by their alpha, pixel by pixel.
    SDL_SetTextureBlendMode(output->m_texture, SDL_BLENDMODE_NONE);
    output->Prime();
    return output;
}

SdlTextureOutput::~SdlTextureOutput()
{
    if (m_texture) SDL_DestroyTexture(m_texture);
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
}

// The texture's content is never shown: the first picture replaces it.
void SdlTextureOutput::Prime()
{
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(m_texture, nullptr, &pixels, &pitch) == 0) {
        if (pixels && pitch > 0) std::memset(pixels, 0, static_cast<size_t>(pitch) * static_cast<size_t>(m_height));
        SDL_UnlockTexture(m_texture);  // where SDL converts the texture, this fills its converted copy too
    }
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    SDL_RenderFlush(m_renderer);
}

bool SdlTextureOutput::Take(const AVFrame* f)
{
    // Which YUV-to-RGB matrix and range SDL applies; process-wide in SDL, so set for each frame.
    if (f->color_range == AVCOL_RANGE_JPEG) {
        SDL_SetYUVConversionMode(SDL_YUV_CONVERSION_JPEG);
    } else if (f->colorspace == AVCOL_SPC_BT709) {
        SDL_SetYUVConversionMode(SDL_YUV_CONVERSION_BT709);
    } else if (f->colorspace == AVCOL_SPC_BT470BG || f->colorspace == AVCOL_SPC_SMPTE170M) {
        SDL_SetYUVConversionMode(SDL_YUV_CONVERSION_BT601);
    } else {
        SDL_SetYUVConversionMode(SDL_YUV_CONVERSION_AUTOMATIC);
    }
    if (SdlUpload(m_texture, m_format, f) != 0) return false;
    m_hasPicture = true;
    return true;
}

// The renderer draws the whole window for each present.
void SdlTextureOutput::Present()
{
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(m_renderer, &outW, &outH);
    const SDL_Rect target = FitPicture(outW, outH, m_width, m_height);
    // Black bars only where the picture leaves room: a full-window clear would cost a pass over
    // every pixel of every frame.
    if (!m_hasPicture || target.w != outW || target.h != outH) {
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_renderer);
    }
    if (m_hasPicture && outW > 0 && outH > 0) SDL_RenderCopy(m_renderer, m_texture, nullptr, &target);
    SDL_RenderPresent(m_renderer);
}
