#include "platform/media/display/SdlTextureOutput.h"

#include <SDL.h>

#include <cstring>

#include "platform/media/display/PositionBox.h"
#include "platform/media/display/SdlPixelFormats.h"

namespace {

SDL_YUV_CONVERSION_MODE ConversionModeOf(const AVFrame* f)
{
    if (f->color_range == AVCOL_RANGE_JPEG) return SDL_YUV_CONVERSION_JPEG;
    if (f->colorspace == AVCOL_SPC_BT709) return SDL_YUV_CONVERSION_BT709;
    if (f->colorspace == AVCOL_SPC_BT470BG || f->colorspace == AVCOL_SPC_SMPTE170M) return SDL_YUV_CONVERSION_BT601;
    return SDL_YUV_CONVERSION_AUTOMATIC;
}

}  // namespace

std::unique_ptr<SdlTextureOutput> SdlTextureOutput::Make(SDL_Window* window, int width, int height, AVPixelFormat format)
{
    std::unique_ptr<SdlTextureOutput> output(new SdlTextureOutput(width, height, format));
    output->m_renderer = SDL_CreateRenderer(window, -1, 0);
    if (!output->m_renderer) return nullptr;
    if (!output->MakeTexture(SDL_GetYUVConversionMode())) return nullptr;
    output->Prime();
    return output;
}

// SDL's GPU renderers choose a texture's YUV-to-RGB conversion (matrix and range) once, when they
// make it, from the process-wide mode in force.
bool SdlTextureOutput::MakeTexture(SDL_YUV_CONVERSION_MODE mode)
{
    if (m_texture) SDL_DestroyTexture(m_texture);
    SDL_SetYUVConversionMode(mode);
    m_texture = SDL_CreateTexture(m_renderer, SdlPixelFormatOf(m_format), SDL_TEXTUREACCESS_STREAMING, m_width, m_height);
    if (!m_texture) return false;
    m_mode = mode;
    // Video is opaque: SDL would otherwise blend RGB32 pictures by their alpha, pixel by pixel.
    SDL_SetTextureBlendMode(m_texture, SDL_BLENDMODE_NONE);
    return true;
}

SdlTextureOutput::~SdlTextureOutput()
{
    if (m_overlay) SDL_DestroyTexture(m_overlay);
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

bool SdlTextureOutput::Take(FramePtr frame)
{
    const AVFrame* f = frame.get();
    // The frame's matrix and range: a texture made for others is made anew (its content goes with
    // it, and the frame replaces it). The software renderer reads the mode as it converts, so it is
    // set for every frame all the same: other windows may have set another meanwhile.
    const SDL_YUV_CONVERSION_MODE mode = ConversionModeOf(f);
    if (mode != m_mode && SdlIsYuv(m_format) && !MakeTexture(mode)) return false;
    SDL_SetYUVConversionMode(mode);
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
    if (m_overlay) {
        const SDL_Rect place = PositionBoxPlace(outW, outH, m_overlayW, m_overlayH);
        const SDL_Rect source{0, 0, place.w, place.h};
        SDL_RenderCopy(m_renderer, m_overlay, &source, &place);
    }
    SDL_RenderPresent(m_renderer);
}

void SdlTextureOutput::SetOverlay(SDL_Surface* overlay)
{
    if (m_overlay) SDL_DestroyTexture(m_overlay);
    m_overlay = overlay ? SDL_CreateTextureFromSurface(m_renderer, overlay) : nullptr;
    if (m_overlay) {
        SDL_SetTextureBlendMode(m_overlay, SDL_BLENDMODE_BLEND);
        m_overlayW = overlay->w;
        m_overlayH = overlay->h;
    }
    Present();
}
