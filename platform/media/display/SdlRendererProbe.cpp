#include "platform/media/display/SdlRendererProbe.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "platform/media/display/RendererChoice.h"

// Last: Xlib's macros (None, Status, Bool...) would clash with names above.
#include <SDL_syswm.h>

namespace {

// What the OpenGL driver reports, from a context on a hidden window that lives only for the
// question.
GlDriverReport AskGlDriver()
{
    GlDriverReport report;
    SDL_Window* window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) return report;
    if (SDL_GLContext context = SDL_GL_CreateContext(window)) {
        using GetString = const unsigned char* (*)(unsigned name);
        const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        constexpr unsigned kGlVendor = 0x1F00, kGlRenderer = 0x1F01;
        const unsigned char* renderer = getString ? getString(kGlRenderer) : nullptr;
        const unsigned char* vendor = getString ? getString(kGlVendor) : nullptr;
        report.available = renderer != nullptr;
        if (renderer) report.renderer = reinterpret_cast<const char*>(renderer);
        if (vendor) report.vendor = reinterpret_cast<const char*>(vendor);
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(window);
    return report;
}

// Asks the X server of SDL's display which OpenGL it offers, on a short connection of our own.
WindowSystemReport AskWindowSystem()
{
    WindowSystemReport report;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return report;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return report;
    auto has = [display](const char* name) {
        int opcode = 0, event = 0, error = 0;
        return XQueryExtension(display, name, &opcode, &event, &error) != 0;
    };
    report.known = true;
    report.gl = has("GLX");
    report.directRendering = has("DRI3") || has("DRI2") || has("NV-GLX");
    XCloseDisplay(display);
    return report;
}

}  // namespace

void ChooseRendererOnce()
{
    static bool chosen = false;  // display threads follow one another, never overlap
    if (chosen) return;
    chosen = true;
    RenderEnvironment environment;
    environment.renderDriver = std::getenv("SDL_RENDER_DRIVER");
    environment.framebufferAcceleration = std::getenv("SDL_FRAMEBUFFER_ACCELERATION");
    const WindowSystemReport windowSystem = AskWindowSystem();
    const GlDriverReport driver = NeedsGlDriverReport(environment, windowSystem) ? AskGlDriver() : GlDriverReport{};
    const RendererChoice choice = ChooseRenderer(environment, windowSystem, driver);
    // At default priority, so that settings in the environment still win.
    if (!choice.renderDriver.empty()) SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, choice.renderDriver.c_str(), SDL_HINT_DEFAULT);
    if (!choice.framebufferAcceleration.empty()) {
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, choice.framebufferAcceleration.c_str(), SDL_HINT_DEFAULT);
    }
}
