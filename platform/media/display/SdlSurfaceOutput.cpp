#include "platform/media/display/SdlSurfaceOutput.h"

#include <SDL.h>

#include <cstdint>
#include <cstring>

extern "C" {
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include "platform/media/display/PositionBox.h"
#include "platform/media/display/SdlPixelFormats.h"
#include "platform/media/display/YuvToBgrx.h"

namespace {

// Window layouts whose pixels are B, G, R and a byte the window system ignores, in memory order
// (little-endian 32-bit XRGB or ARGB): what libswscale calls BGRA. Every X server at depth 24 or
// 32 offers it.
bool WritesInto(std::uint32_t windowFormat)
{
    const bool bgrx = windowFormat == SDL_PIXELFORMAT_RGB888 || windowFormat == SDL_PIXELFORMAT_ARGB8888;
    return bgrx && SDL_BYTEORDER == SDL_LIL_ENDIAN;
}

// The range and matrix of a frame's YUV, as libswscale names them (601 unless the frame says 709).
const int* CoefficientsOf(const AVFrame* frame)
{
    return sws_getCoefficients(frame->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_ITU601);
}

// The conversion's matrix and range follow the frame (a context starts with libswscale's
// defaults: 601, studio range); told only when they change, since telling rebuilds its tables.
void FollowColorspace(SwsContext* scaler, const AVFrame* f)
{
    const int* coefficients = CoefficientsOf(f);
    const int fullRange = f->color_range == AVCOL_RANGE_JPEG ? 1 : 0;
    int* inverse = nullptr;
    int* table = nullptr;
    int srcRange = 0, dstRange = 0, brightness = 0, contrast = 0, saturation = 0;
    const bool known = sws_getColorspaceDetails(scaler, &inverse, &srcRange, &table, &dstRange, &brightness, &contrast,
                                                &saturation) >= 0;
    if (!known || srcRange != fullRange || std::memcmp(inverse, coefficients, 4 * sizeof(int)) != 0) {
        sws_setColorspaceDetails(scaler, coefficients, fullRange, sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
    }
}

void FillBlack(SDL_Surface* surface, const SDL_Rect& rect)
{
    if (rect.w > 0 && rect.h > 0) SDL_FillRect(surface, &rect, SDL_MapRGB(surface->format, 0, 0, 0));
}

}  // namespace

std::unique_ptr<SdlSurfaceOutput> SdlSurfaceOutput::Make(SDL_Window* window, int width, int height, AVPixelFormat format)
{
    // Asked before SDL makes the buffer: a window that has one can no longer take a renderer.
    if (!WritesInto(SDL_GetWindowPixelFormat(window))) return nullptr;
    if (sws_isSupportedInput(format) <= 0) return nullptr;
    std::unique_ptr<SdlSurfaceOutput> output(new SdlSurfaceOutput(window, width, height));
    SDL_Surface* surface = output->Surface();
    if (!surface) return nullptr;
    output->Paint(surface);  // black, and every page of the buffer touched
    return output;
}

SdlSurfaceOutput::~SdlSurfaceOutput() { sws_freeContext(m_scaler); }

SDL_Surface* SdlSurfaceOutput::Surface()
{
    SDL_Surface* surface = SDL_GetWindowSurface(m_window);
    if (!surface || !surface->pixels || !WritesInto(surface->format->format)) return nullptr;
    return surface;
}

bool SdlSurfaceOutput::Take(FramePtr frame)
{
    m_picture = std::move(frame);
    SDL_Surface* surface = Surface();
    return surface && Paint(surface);
}

// The buffer keeps the picture: only the window's size changing makes it paint anew.
void SdlSurfaceOutput::Present() { SDL_UpdateWindowSurface(m_window); }

void SdlSurfaceOutput::Repaint()
{
    SDL_Surface* surface = Surface();
    if (surface && Paint(surface)) SDL_UpdateWindowSurface(m_window);
}

bool SdlSurfaceOutput::Paint(SDL_Surface* surface)
{
    m_under.clear();  // painted over
    const bool painted = PaintPicture(surface);
    DrawOverlay(surface);
    return painted;
}

void SdlSurfaceOutput::SetOverlay(SDL_Surface* overlay)
{
    SDL_Surface* surface = Surface();
    if (surface) RestoreUnderOverlay(surface);
    m_overlay = overlay;
    if (!surface) return;
    DrawOverlay(surface);
    SDL_UpdateWindowSurface(m_window);
}

void SdlSurfaceOutput::DrawOverlay(SDL_Surface* surface)
{
    m_under.clear();
    if (!m_overlay) return;
    SDL_Rect place = PositionBoxPlace(surface->w, surface->h, m_overlay->w, m_overlay->h);
    if (place.w <= 0 || place.h <= 0) return;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    const size_t rowBytes = static_cast<size_t>(place.w) * 4;
    m_under.resize(rowBytes * static_cast<size_t>(place.h));
    const auto* pixels = static_cast<const std::uint8_t*>(surface->pixels);
    for (int y = 0; y < place.h; ++y) {
        std::memcpy(&m_under[rowBytes * y], pixels + static_cast<ptrdiff_t>(place.y + y) * surface->pitch + place.x * 4, rowBytes);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    m_underX = place.x, m_underY = place.y, m_underW = place.w, m_underH = place.h;
    m_underSurfaceW = surface->w, m_underSurfaceH = surface->h;
    SDL_Rect source{0, 0, place.w, place.h};
    SDL_BlitSurface(m_overlay, &source, surface, &place);
}

void SdlSurfaceOutput::RestoreUnderOverlay(SDL_Surface* surface)
{
    // A buffer of another size was painted anew since: nothing of the overlay is left in it.
    if (m_under.empty() || surface->w != m_underSurfaceW || surface->h != m_underSurfaceH) return;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    const size_t rowBytes = static_cast<size_t>(m_underW) * 4;
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    for (int y = 0; y < m_underH; ++y) {
        std::memcpy(pixels + static_cast<ptrdiff_t>(m_underY + y) * surface->pitch + m_underX * 4, &m_under[rowBytes * y], rowBytes);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    m_under.clear();
}

// The last picture into `surface`, scaled to fit with black bars around it; black without one.
bool SdlSurfaceOutput::PaintPicture(SDL_Surface* surface)
{
    const SDL_Rect all{0, 0, surface->w, surface->h};
    if (!m_picture) {
        FillBlack(surface, all);
        return true;
    }
    const SDL_Rect target = FitPicture(surface->w, surface->h, m_width, m_height);
    if (target.w <= 0 || target.h <= 0) return true;  // a window of no size shows nothing
    // The bars: above and below, or left and right, of the picture.
    if (target.h != surface->h) {
        FillBlack(surface, {0, 0, surface->w, target.y});
        FillBlack(surface, {0, target.y + target.h, surface->w, surface->h - target.y - target.h});
    } else if (target.w != surface->w) {
        FillBlack(surface, {0, 0, target.x, surface->h});
        FillBlack(surface, {target.x + target.w, 0, surface->w - target.x - target.w, surface->h});
    }

    const AVFrame* f = m_picture.get();
    const AVPixelFormat format = static_cast<AVPixelFormat>(f->format);
    if (format == AV_PIX_FMT_YUV420P && target.w == f->width && target.h == f->height && YuvToBgrxAvailable()) {
        return PaintOneToOne(surface, target);
    }
    m_scaler = sws_getCachedContext(m_scaler, f->width, f->height, format, target.w, target.h, AV_PIX_FMT_BGRA,
                                    SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m_scaler) return false;
    if (SdlIsYuv(format)) FollowColorspace(m_scaler, f);

    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    uint8_t* const at = static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(target.y) * surface->pitch + target.x * 4;
    bool painted = false;
    // libswscale's SIMD code writes rows in steps of up to 8 pixels: a row of another width may be
    // left a few pixels short, or written past its end (past the buffer, on the last row). Such
    // pictures go through a frame whose rows leave room, and are copied from there.
    if (target.w % 8 == 0) {
        uint8_t* const dst[4] = {at, nullptr, nullptr, nullptr};
        const int dstStride[4] = {surface->pitch, 0, 0, 0};
        painted = sws_scale(m_scaler, f->data, f->linesize, 0, f->height, dst, dstStride) == target.h;
    } else if (FramePtr staging = m_staging.Get(AV_PIX_FMT_BGRA, target.w, target.h)) {
        painted = sws_scale(m_scaler, f->data, f->linesize, 0, f->height, staging->data, staging->linesize) == target.h;
        if (painted) av_image_copy_plane(at, surface->pitch, staging->data[0], staging->linesize[0], target.w * 4, target.h);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return painted;
}

// The usual case, the picture at its own size in 4:2:0: converted straight into the buffer.
bool SdlSurfaceOutput::PaintOneToOne(SDL_Surface* surface, const SDL_Rect& target)
{
    const AVFrame* f = m_picture.get();
    const YuvPlanes in{{f->data[0], f->data[1], f->data[2]}, {f->linesize[0], f->linesize[1], f->linesize[2]}, f->width, f->height};
    const YuvMatrix matrix{f->colorspace == AVCOL_SPC_BT709, f->color_range == AVCOL_RANGE_JPEG};
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    uint8_t* const at = static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(target.y) * surface->pitch + target.x * 4;
    YuvToBgrx(in, matrix, at, surface->pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return true;
}
