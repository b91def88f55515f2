#include "platform/media/display/SdlPictureOutput.h"

#include <SDL.h>

#include <strings.h>

#include "platform/media/display/SdlSurfaceOutput.h"
#include "platform/media/display/SdlTextureOutput.h"

namespace {

// SDL's software renderer draws into the window's pixel buffer too, by way of its own texture:
// where it is the renderer SDL would use, the window's buffer is written directly instead.
bool DrawsInSoftware()
{
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    return driver && strcasecmp(driver, "software") == 0;
}

}  // namespace

std::unique_ptr<SdlPictureOutput> MakePictureOutput(SDL_Window* window, int width, int height, AVPixelFormat format)
{
    if (DrawsInSoftware()) {
        if (std::unique_ptr<SdlPictureOutput> surface = SdlSurfaceOutput::Make(window, width, height, format)) return surface;
    }
    return SdlTextureOutput::Make(window, width, height, format);
}

SDL_Rect FitPicture(int outW, int outH, int width, int height)
{
    SDL_Rect target{0, 0, outW, outH};
    if (outW <= 0 || outH <= 0 || width <= 0 || height <= 0) return target;
    if (static_cast<long long>(outW) * height > static_cast<long long>(outH) * width) {
        target.w = static_cast<int>(static_cast<long long>(outH) * width / height);
        target.x = (outW - target.w) / 2;
    } else {
        target.h = static_cast<int>(static_cast<long long>(outW) * height / width);
        target.y = (outH - target.h) / 2;
    }
    return target;
}
