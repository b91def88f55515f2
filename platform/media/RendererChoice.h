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

// False when the environment names the renderer already, so asking the driver is not needed.
bool NeedsGlDriverReport(const RenderEnvironment& environment);
// True for an OpenGL implementation that draws with the CPU.
bool IsSoftwareRasteriser(const GlDriverReport& driver);
RendererChoice ChooseRenderer(const RenderEnvironment& environment, const GlDriverReport& driver);
