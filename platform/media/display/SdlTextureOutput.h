#pragma once
// Pictures through a streaming texture of an SDL renderer: SDL's accelerated renderer converts,
// scales and presents them on the GPU.

#include <SDL_surface.h>

#include "platform/media/display/SdlPictureOutput.h"

struct SDL_Renderer;
struct SDL_Texture;

class SdlTextureOutput final : public SdlPictureOutput {
public:
    // Null when no renderer or texture could be made for `window`.
    static std::unique_ptr<SdlTextureOutput> Make(SDL_Window* window, int width, int height, AVPixelFormat format);
    ~SdlTextureOutput() override;
    bool Take(FramePtr frame) override;
    void Present() override;
    void Repaint() override { Present(); }
    void SetOverlay(SDL_Surface* overlay) override;

private:
    SdlTextureOutput(int width, int height, AVPixelFormat format) : m_width(width), m_height(height), m_format(format) {}
    bool MakeTexture(SDL_YUV_CONVERSION_MODE mode);
    void Prime();

    const int m_width;
    const int m_height;
    const AVPixelFormat m_format;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    SDL_YUV_CONVERSION_MODE m_mode = SDL_YUV_CONVERSION_AUTOMATIC;  // the texture's
    bool m_hasPicture = false;
    SDL_Texture* m_overlay = nullptr;
    int m_overlayW = 0, m_overlayH = 0;
};
