#pragma once
// Which SDL renderer the video window uses. An OpenGL driver on graphics hardware makes SDL's
// accelerated renderer the cheapest; a software rasteriser (llvmpipe, softpipe, swrast: a virtual
// display, a machine without a GPU driver) would only copy every picture through a texture in
// software, so there the software renderer hands its pictures straight to the window system.
// Settings the user made in the environment win over both.

#include <string>

// SDL settings found in the environment; null when not set.
struct RenderEnvironment {
    const char* renderDriver = nullptr;            // SDL_RENDER_DRIVER
    const char* framebufferAcceleration = nullptr;  // SDL_FRAMEBUFFER_ACCELERATION
};

// What the window system tells about OpenGL before any OpenGL library is loaded (loading one costs
// a tenth of a CPU-second and more). On X: whether the server offers GLX at all, and whether its
// clients may drive a GPU directly (DRI2, DRI3, NVIDIA's own GLX); without that, OpenGL there is
// a software rasteriser whatever the driver would say.
struct WindowSystemReport {
    bool known = false;  // false where the window system cannot tell (not X)
    bool gl = false;
    bool directRendering = false;
};

// What the OpenGL driver reports.
struct GlDriverReport {
    bool available = false;  // a context could be made
    std::string renderer;    // GL_RENDERER
    std::string vendor;      // GL_VENDOR
};

// SDL hint values; empty leaves the choice to SDL.
struct RendererChoice {
    std::string renderDriver;
    std::string framebufferAcceleration;
};

// False when the environment or the window system settle the choice, so the driver need not be
// asked.
bool NeedsGlDriverReport(const RenderEnvironment& environment, const WindowSystemReport& windowSystem);
// True for an OpenGL implementation that draws with the CPU.
bool IsSoftwareRasteriser(const GlDriverReport& driver);
RendererChoice ChooseRenderer(const RenderEnvironment& environment, const WindowSystemReport& windowSystem,
                              const GlDriverReport& driver);
