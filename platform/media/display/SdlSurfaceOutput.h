#pragma once
// Pictures written straight into the window's own pixel buffer (on X, shared memory the server
// reads from), each converted and, where the window is not the picture's size, scaled in one pass
// from the decoded frame: 4:2:0 at its own size by YuvToBgrx, the rest by libswscale. The software renderer would take two more: a
// copy into its texture and a blit from there.

#include <cstdint>
#include <vector>

#include "platform/media/decoding/FramePool.h"
#include "platform/media/display/SdlPictureOutput.h"

struct SDL_Rect;
struct SDL_Surface;
struct SwsContext;

class SdlSurfaceOutput final : public SdlPictureOutput {
public:
    // Null when the window has no pixel buffer of a layout this output writes (32-bit BGRX).
    static std::unique_ptr<SdlSurfaceOutput> Make(SDL_Window* window, int width, int height, AVPixelFormat format);
    ~SdlSurfaceOutput() override;
    bool Take(FramePtr frame) override;
    void Present() override;
    void Repaint() override;
    void SetOverlay(SDL_Surface* overlay) override;

private:
    SdlSurfaceOutput(SDL_Window* window, int width, int height) : m_window(window), m_width(width), m_height(height) {}
    // The window's pixel buffer, remade by SDL after the window's size changed; null when it has none.
    SDL_Surface* Surface();
    bool Paint(SDL_Surface* surface);
    bool PaintPicture(SDL_Surface* surface);
    // The overlay over the pixels painted last, keeping what it covers so that it can go again
    // without painting the picture anew.
    void DrawOverlay(SDL_Surface* surface);
    void RestoreUnderOverlay(SDL_Surface* surface);
    bool PaintOneToOne(SDL_Surface* surface, const SDL_Rect& target);

    SDL_Window* const m_window;
    const int m_width;
    const int m_height;
    FramePtr m_picture;  // the last picture, for redrawing at another size
    SwsContext* m_scaler = nullptr;
    FramePool m_staging;  // for pictures of widths libswscale does not write exactly
    SDL_Surface* m_overlay = nullptr;  // borrowed
    std::vector<std::uint8_t> m_under;   // the pixels the overlay covers, row after row
    int m_underX = 0, m_underY = 0, m_underW = 0, m_underH = 0;
    int m_underSurfaceW = 0, m_underSurfaceH = 0;  // the buffer's size when they were kept
};
