// Which renderer the video window takes, from what the environment and the OpenGL driver say.

#include "platform/media/display/RendererChoice.h"

#include <gtest/gtest.h>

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

// Naming the renderer in the environment makes asking the driver needless; naming only the
// framebuffer's acceleration does not, and an empty setting counts as none.
TEST(RendererChoice, TheDriverIsAskedOnlyWhenTheEnvironmentLeavesTheRendererOpen)
{
    RenderEnvironment environment;
    EXPECT_TRUE(NeedsGlDriverReport(environment, kWithDirectRendering));
    environment.framebufferAcceleration = "0";
    EXPECT_TRUE(NeedsGlDriverReport(environment, kWithDirectRendering));
    environment.renderDriver = "";
    EXPECT_TRUE(NeedsGlDriverReport(environment, kWithDirectRendering));
    environment.renderDriver = "software";
    EXPECT_FALSE(NeedsGlDriverReport(environment, kWithDirectRendering));
}

// An X server without GLX, or whose GLX only renders in the server or in software (Xvfb: GLX
// without DRI), settles it without loading any OpenGL library: software, whatever a driver would
// have said. The user's renderer still wins.
TEST(RendererChoice, AnXServerWithoutDirectRenderingGetsTheSoftwareRenderer)
{
    const GlDriverReport hardware{true, "NVIDIA GeForce RTX 3060/PCIe/SSE2", "NVIDIA Corporation"};
    const WindowSystemReport xvfb{true, true, false}, noGlx{true, false, false};
    for (const WindowSystemReport& windowSystem : {xvfb, noGlx}) {
        EXPECT_FALSE(NeedsGlDriverReport(RenderEnvironment{}, windowSystem));
        const RendererChoice choice = ChooseRenderer(RenderEnvironment{}, windowSystem, hardware);
        EXPECT_EQ(choice.renderDriver, "software");
        EXPECT_EQ(choice.framebufferAcceleration, "0");
        RenderEnvironment mine;
        mine.renderDriver = "opengl";
        EXPECT_EQ(ChooseRenderer(mine, windowSystem, hardware).renderDriver, "opengl");
    }
}

// With only the renderer named by the user as "software", its pictures still skip the texture
// unless the user says otherwise; with an accelerated renderer named, nothing is added.
TEST(RendererChoice, AFrameBufferSettingFollowsTheRendererNamedByTheUser)
{
    RenderEnvironment software;
    software.renderDriver = "software";
    EXPECT_EQ(ChooseRenderer(software, kWithDirectRendering, GlDriverReport{}).framebufferAcceleration, "0");
    RenderEnvironment opengl;
    opengl.renderDriver = "opengl";
    EXPECT_EQ(ChooseRenderer(opengl, kWithDirectRendering, GlDriverReport{}).framebufferAcceleration, "");
}

}  // namespace
