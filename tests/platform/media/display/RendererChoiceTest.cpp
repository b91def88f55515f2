// Which renderer the video window takes, from what the environment and the OpenGL driver say.

#include "platform/media/display/RendererChoice.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

struct Driver {
    const char* description;
    bool available;
    const char* renderer;  // GL_RENDERER
    const char* vendor;    // GL_VENDOR
    bool software;         // expected
};

// Strings as the drivers report them.
const Driver kDrivers[] = {
    {"Mesa llvmpipe (Xvfb, no GPU)", true, "llvmpipe (LLVM 15.0.6, 256 bits)", "Mesa/X.org", true},
    {"older llvmpipe", true, "Gallium 0.4 on llvmpipe (LLVM 3.4, 256 bits)", "VMware, Inc.", true},
    {"Mesa softpipe", true, "softpipe", "Mesa/X.org", true},
    {"Mesa classic swrast", true, "Software Rasterizer", "Mesa Project", true},
    {"swrast through DRI", true, "Mesa DRI swrast", "Mesa Project", true},
    {"zink on lavapipe", true, "zink (Lavapipe (LLVM 15.0.6, 256 bits))", "Mesa/X.org", true},
    {"Windows fallback", true, "GDI Generic", "Microsoft Corporation", true},
    {"Apple fallback", true, "Apple Software Renderer", "Apple Computer, Inc.", true},
    {"no OpenGL at all", false, "", "", true},
    {"context without a renderer string", true, "", "", true},
    {"Intel", true, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "Intel", false},
    {"AMD radeonsi", true, "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", "AMD", false},
    {"NVIDIA", true, "NVIDIA GeForce RTX 3060/PCIe/SSE2", "NVIDIA Corporation", false},
    {"nouveau", true, "NV136", "nouveau", false},
    {"virtual GPU of a VM host", true, "SVGA3D; build: RELEASE;  LLVM;", "VMware, Inc.", false},
    {"virgl on a host GPU", true, "virgl (AMD Radeon RX 6600)", "Mesa/X.org", false},
};

// An X server whose clients may drive the GPU (DRI3), and a window system that cannot tell.
const WindowSystemReport kWithDirectRendering{true, true, true};
const WindowSystemReport kNotX{};

// Named in test names and messages by what it is.
void PrintTo(const Driver& row, std::ostream* out) { *out << row.description; }

class RendererChoiceTable : public ::testing::TestWithParam<Driver> {};

TEST_P(RendererChoiceTable, SoftwareRasterisersGetTheSoftwareRenderer)
{
    const Driver& d = GetParam();
    const GlDriverReport report{d.available, d.renderer, d.vendor};
    for (const WindowSystemReport& windowSystem : {kWithDirectRendering, kNotX}) {
        EXPECT_TRUE(NeedsGlDriverReport(RenderEnvironment{}, windowSystem));
        const RendererChoice choice = ChooseRenderer(RenderEnvironment{}, windowSystem, report);
        EXPECT_EQ(choice.renderDriver, d.software ? "software" : "");
    }
    const RendererChoice choice = ChooseRenderer(RenderEnvironment{}, kWithDirectRendering, report);
    if (d.software) {
        // Pictures go straight to the window system, not through an OpenGL texture.
        EXPECT_EQ(choice.renderDriver, "software");
        EXPECT_EQ(choice.framebufferAcceleration, "0");
    } else {
        // SDL's own choice, which is its accelerated renderer.
        EXPECT_EQ(choice.renderDriver, "");
        EXPECT_EQ(choice.framebufferAcceleration, "");
    }
    // The user's settings win either way.
    RenderEnvironment mine;
    mine.renderDriver = "opengles2";
    mine.framebufferAcceleration = "1";
    const RendererChoice chosenByUser = ChooseRenderer(mine, kWithDirectRendering, report);
    EXPECT_EQ(chosenByUser.renderDriver, "opengles2");
    EXPECT_EQ(chosenByUser.framebufferAcceleration, "1");
}

INSTANTIATE_TEST_SUITE_P(Drivers, RendererChoiceTable, ::testing::ValuesIn(kDrivers),
                         [](const ::testing::TestParamInfo<Driver>& info) { return "driver" + std::to_string(info.index); });

// Where the environment or the window system settle the choice: naming the renderer makes asking
// the driver needless (naming only the framebuffer's acceleration does not, and an empty setting
// counts as none); an X server without GLX, or whose GLX only renders in the server or in
// software (Xvfb: GLX without DRI), settles it without loading any OpenGL library; a framebuffer
// setting follows a software renderer unless the user made one. The user's settings always win.
struct Situation {
    const char* name;
    const char* renderDriver;             // SDL_RENDER_DRIVER, null when not set
    const char* framebufferAcceleration;  // SDL_FRAMEBUFFER_ACCELERATION, null when not set
    WindowSystemReport windowSystem;
    GlDriverReport driver;
    // Expected:
    bool asksTheDriver;
    const char* chosenRenderDriver;
    const char* chosenFramebufferAcceleration;
};

const WindowSystemReport kXvfb{true, true, false}, kNoGlx{true, false, false};
const GlDriverReport kHardware{true, "NVIDIA GeForce RTX 3060/PCIe/SSE2", "NVIDIA Corporation"};
const GlDriverReport kNotAsked{};

const Situation kSituations[] = {
    // name                                  renderer    fb       window system         driver      asks   renderer    fb
    {"nothing set",                          nullptr,    nullptr, kWithDirectRendering, kHardware,  true,  "",         ""},
    {"only the framebuffer set",             nullptr,    "0",     kWithDirectRendering, kHardware,  true,  "",         "0"},
    {"an empty renderer counts as none",     "",         "0",     kWithDirectRendering, kHardware,  true,  "",         "0"},
    {"software named",                       "software", nullptr, kWithDirectRendering, kNotAsked,  false, "software", "0"},
    {"software named, framebuffer set",      "software", "1",     kWithDirectRendering, kNotAsked,  false, "software", "1"},
    {"an accelerated renderer named",        "opengl",   nullptr, kWithDirectRendering, kNotAsked,  false, "opengl",   ""},
    {"Xvfb, GLX without DRI",                nullptr,    nullptr, kXvfb,                kHardware,  false, "software", "0"},
    {"X without GLX",                        nullptr,    nullptr, kNoGlx,               kHardware,  false, "software", "0"},
    {"Xvfb, the user's renderer",            "opengl",   nullptr, kXvfb,                kHardware,  false, "opengl",   ""},
    {"X without GLX, the user's renderer",   "opengl",   nullptr, kNoGlx,               kHardware,  false, "opengl",   ""},
};

void PrintTo(const Situation& row, std::ostream* out) { *out << row.name; }

class RendererChoiceBySituation : public ::testing::TestWithParam<Situation> {};

TEST_P(RendererChoiceBySituation, TheEnvironmentAndTheWindowSystemSettleWhatTheyCan)
{
    const Situation& s = GetParam();
    RenderEnvironment environment;
    environment.renderDriver = s.renderDriver;
    environment.framebufferAcceleration = s.framebufferAcceleration;
    EXPECT_EQ(NeedsGlDriverReport(environment, s.windowSystem), s.asksTheDriver);
    const RendererChoice choice = ChooseRenderer(environment, s.windowSystem, s.driver);
    EXPECT_EQ(choice.renderDriver, s.chosenRenderDriver);
    EXPECT_EQ(choice.framebufferAcceleration, s.chosenFramebufferAcceleration);
}

INSTANTIATE_TEST_SUITE_P(Situations, RendererChoiceBySituation, ::testing::ValuesIn(kSituations),
                         [](const ::testing::TestParamInfo<Situation>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c) {
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             }
                             return name;
                         });

}  // namespace
