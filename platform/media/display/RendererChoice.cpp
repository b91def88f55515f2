#include "platform/media/display/RendererChoice.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool Set(const char* value) { return value && *value; }

bool WithoutGpu(const WindowSystemReport& windowSystem)
{
    return windowSystem.known && !(windowSystem.gl && windowSystem.directRendering);
}

}  // namespace

bool NeedsGlDriverReport(const RenderEnvironment& environment, const WindowSystemReport& windowSystem)
{
    return !Set(environment.renderDriver) && !WithoutGpu(windowSystem);
}

bool IsSoftwareRasteriser(const GlDriverReport& driver)
{
    // Names as the drivers report them in GL_RENDERER: Mesa's rasterisers (also under zink or
    // virgl, which name the driver below them), Windows' and Apple's fallbacks.
    static const char* const kSoftware[] = {"llvmpipe", "softpipe", "swrast", "software rasterizer",
                                            "lavapipe", "gdi generic", "apple software renderer"};
    // Some drivers name themselves in GL_VENDOR rather than GL_RENDERER.
    const std::string names = Lower(driver.vendor + '\n' + driver.renderer);
    return std::any_of(std::begin(kSoftware), std::end(kSoftware),
                       [&](const char* name) { return names.find(name) != std::string::npos; });
}

RendererChoice ChooseRenderer(const RenderEnvironment& environment, const WindowSystemReport& windowSystem,
                              const GlDriverReport& driver)
{
    RendererChoice choice;
    if (Set(environment.renderDriver)) {
        choice.renderDriver = environment.renderDriver;
    } else if (WithoutGpu(windowSystem) || !driver.available || driver.renderer.empty() || IsSoftwareRasteriser(driver)) {
        choice.renderDriver = "software";
    }
    if (Set(environment.framebufferAcceleration)) {
        choice.framebufferAcceleration = environment.framebufferAcceleration;
    } else if (choice.renderDriver == "software") {
        // SDL's default would show the software renderer's pictures through an OpenGL texture.
        choice.framebufferAcceleration = "0";
    }
    return choice;
}
