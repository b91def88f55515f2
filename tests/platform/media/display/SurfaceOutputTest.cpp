// Pictures converted straight into the window's pixel buffer: after every picture the buffer and
// the window on the X server hold exactly that picture, with the position box over it or not.

#include "platform/media/display/SdlSurfaceOutput.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <random>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

#include "platform/media/display/PositionBox.h"
#include "platform/media/display/YuvToBgrx.h"

// Xlib's macros (None, Bool, Status) after every other header.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Builds random YUV 4:2:0 frames, derives variants that differ in a few samples, and converts each
// with the portable converter to get the pixels expected on screen. The fixture opens a real X11
// window, hands it frames through Take and Present, then compares both SDL's window surface and an
// image read back from the server with those pixels. Expected pixels are worked out before a frame
// is moved into Show, since the test no longer holds it afterwards. The converter reads colour
// space and range from the frame, so those properties matter as much as the samples.
constexpr int kWidth = 200, kHeight = 90;  // not whole tiles or bands either way

// The same seed gives the same picture. Colour space and range keep the defaults of
// av_frame_alloc, so Converted treats these frames as neither BT.709 nor full range.
FramePtr RandomPicture(unsigned seed)
{
    FramePtr frame(av_frame_alloc());
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = kWidth;
    frame->height = kHeight;
    if (av_frame_get_buffer(frame.get(), 0) < 0) return nullptr;
    std::mt19937 random(seed);
    for (int plane = 0; plane < 3; ++plane) {
        const int rows = plane ? (kHeight + 1) / 2 : kHeight;
        for (int y = 0; y < rows; ++y) {
            // Fills the whole line size, so any padding past the visible width holds random bytes
            // too.
            for (int x = 0; x < frame->linesize[plane]; ++x) frame->data[plane][y * frame->linesize[plane] + x] = static_cast<uint8_t>(random());
        }
    }
    return frame;
}

// A copy in buffers of its own, with `changes` samples (plane, x, y) changed.
FramePtr Changed(const AVFrame& from, std::initializer_list<std::array<int, 3>> changes)
{
    FramePtr frame(av_frame_alloc());
    frame->format = from.format;
    frame->width = from.width;
    frame->height = from.height;
    // av_frame_copy copies only the samples; av_frame_copy_props carries over the colour space and
    // range that Converted reads.
    if (av_frame_get_buffer(frame.get(), 0) < 0 || av_frame_copy(frame.get(), &from) < 0 || av_frame_copy_props(frame.get(), &from) < 0) {
        return nullptr;
    }
    // XOR with a nonzero value guarantees that the sample really differs. For planes 1 and 2, x
    // and y count chroma samples, each covering 2x2 pixels.
    for (const auto& [plane, x, y] : changes) frame->data[plane][y * frame->linesize[plane] + x] ^= 0x5A;
    return frame;
}

// BGRX rows of `kWidth` pixels, X ignored.
using Pixels = std::vector<uint32_t>;

Pixels Converted(const AVFrame& f)
{
    Pixels out(static_cast<size_t>(kWidth) * kHeight);
    const YuvPlanes planes{{f.data[0], f.data[1], f.data[2]}, {f.linesize[0], f.linesize[1], f.linesize[2]}, f.width, f.height};
    YuvToBgrxPortable(planes, {f.colorspace == AVCOL_SPC_BT709, f.color_range == AVCOL_RANGE_JPEG},
                      reinterpret_cast<uint8_t*>(out.data()), kWidth * 4);
    return out;
}

// The first pixel where the two differ, as "x, y", or empty.
std::string FirstDifference(const Pixels& a, const Pixels& b)
{
    for (size_t i = 0; i < a.size(); ++i) {
        // Masks off the X byte, whose value carries no colour. Index 205 is reported as "5, 1".
        // Both pictures must have the same size.
        if ((a[i] & 0xFFFFFF) != (b[i] & 0xFFFFFF)) return std::to_string(i % kWidth) + ", " + std::to_string(i / kWidth);
    }
    return {};
}

class SurfaceOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // As the player sets SDL up without a GPU: the window's own buffer, not one through OpenGL.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        m_window = SDL_CreateWindow("surface output", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
        ASSERT_NE(m_window, nullptr) << SDL_GetError();
        SDL_SysWMinfo info;
        // SDL fills in the window information only if the caller has stated the version it was
        // built against.
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(m_window, &info) && info.subsystem == SDL_SYSWM_X11);
        m_display = info.info.x11.display;
        m_xWindow = info.info.x11.window;
        m_output = SdlSurfaceOutput::Make(m_window, kWidth, kHeight, AV_PIX_FMT_YUV420P);
        ASSERT_NE(m_output, nullptr);
        SDL_ShowWindow(m_window);
        XWindowAttributes attributes{};
        // The comma expression asks for fresh attributes before each test. Pumping events lets SDL
        // handle the mapping; 200 rounds of 5 ms give the window about a second to appear. Screen
        // needs it viewable, because XGetImage fails on an unmapped window.
        for (int i = 0; i < 200 && (XGetWindowAttributes(m_display, m_xWindow, &attributes), attributes.map_state != IsViewable); ++i) {
            SDL_PumpEvents();
            SDL_Delay(5);
        }
        ASSERT_EQ(attributes.map_state, IsViewable);
    }
    void TearDown() override
    {
        // The output goes before the window it was made for. GoogleTest runs TearDown even when an
        // assertion in SetUp failed, so the window may still be null here.
        m_output.reset();
        if (m_window) SDL_DestroyWindow(m_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    Pixels Buffer() const
    {
        const SDL_Surface* surface = SDL_GetWindowSurface(m_window);
        Pixels pixels(static_cast<size_t>(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y) {
            // Copies row by row because the surface's pitch may be larger than the 800 bytes of
            // pixels in a row.
            std::memcpy(&pixels[static_cast<size_t>(y) * kWidth], static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch, kWidth * 4);
        }
        return pixels;
    }
    // What the X server shows in the window.
    Pixels Screen() const
    {
        Pixels pixels(static_cast<size_t>(kWidth) * kHeight);
        // This request waits for a reply, so the server has already handled whatever this
        // connection sent before it.
        XImage* image = XGetImage(m_display, m_xWindow, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
        // Without an image the result is all zeros, which a random picture does not match, so the
        // comparison fails instead of crashing.
        if (!image) return pixels;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) pixels[static_cast<size_t>(y) * kWidth + x] = static_cast<uint32_t>(XGetPixel(image, x, y));
        }
        XDestroyImage(image);
        return pixels;
    }
    void ExpectShown(const Pixels& expected, const char* when)
    {
        // An empty string means no difference. Checking the buffer and the screen separately tells
        // a wrong conversion from pixels that were never sent to the server.
        EXPECT_EQ(FirstDifference(Buffer(), expected), "") << when << ": buffer";
        EXPECT_EQ(FirstDifference(Screen(), expected), "") << when << ": screen";
    }
    // A picture as a player shows it: taken, then put on screen.
    void Show(FramePtr frame) { ASSERT_TRUE(m_output->Take(std::move(frame))); m_output->Present(); }

    SDL_Window* m_window = nullptr;
    // The connection and the window id are SDL's own; the fixture only borrows them and must not
    // close them.
    Display* m_display = nullptr;
    Window m_xWindow = 0;
    std::unique_ptr<SdlSurfaceOutput> m_output;
};

TEST_F(SurfaceOutputTest, EachPictureIsShownExactly)
{
    FramePtr first = RandomPicture(1);
    const Pixels firstPixels = Converted(*first);
    // Covers the first and last luma samples and one in the middle. Chroma (50, 20) colours pixels
    // 100-101 by 40-41, and (99, 44) is the last sample of the 100x45 plane, colouring pixels
    // 198-199 by 88-89.
    FramePtr second = Changed(*first, {{0, 0, 0}, {0, 199, 89}, {1, 50, 20}, {2, 99, 44}, {0, 130, 40}});
    const Pixels secondPixels = Converted(*second);
    // Equal samples in different buffers, so comparing pointers alone would not reveal that
    // nothing changed.
    FramePtr same = Changed(*second, {});
    FramePtr third = Changed(*second, {{0, 64, 16}, {0, 63, 15}});
    const Pixels thirdPixels = Converted(*third);
    FramePtr fullRange = Changed(*third, {{0, 5, 5}});
    // Only one sample differs from the last picture, so an output that redraws just where samples
    // changed would leave old colours elsewhere.
    fullRange->color_range = AVCOL_RANGE_JPEG;  // every pixel changes colour
    const Pixels fullRangePixels = Converted(*fullRange);

    Show(std::move(first));
    ExpectShown(firstPixels, "first picture");
    Show(std::move(second));
    ExpectShown(secondPixels, "samples changed in corners, chroma and the middle");
    Show(std::move(same));
    ExpectShown(secondPixels, "the same pixels again");
    Show(std::move(third));
    ExpectShown(thirdPixels, "samples on both sides of a tile's corner");
    Show(std::move(fullRange));
    ExpectShown(fullRangePixels, "another range");
    m_output->Repaint();  // as after the window's size changed
    ExpectShown(fullRangePixels, "painted again");
}

TEST_F(SurfaceOutputTest, ThePositionBoxCoversPicturesUntilItGoes)
{
    SDL_Surface* box = SDL_CreateRGBSurfaceWithFormat(0, 48, 20, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_NE(box, nullptr);
    SDL_FillRect(box, nullptr, SDL_MapRGB(box->format, 0xFF, 0x20, 0x10));
    const SDL_Rect place = PositionBoxPlace(kWidth, kHeight, box->w, box->h);
    ASSERT_GT(place.w, 0);
    // Takes the pixels by value, so the caller's picture stays without the box. 0xFF2010 is the
    // fill colour above as a 32-bit pixel.
    auto withBox = [&](Pixels pixels) {
        for (int y = place.y; y < place.y + place.h; ++y) {
            for (int x = place.x; x < place.x + place.w; ++x) pixels[static_cast<size_t>(y) * kWidth + x] = 0xFF2010;
        }
        return pixels;
    };

    FramePtr first = RandomPicture(2);
    // One sample lies inside the box, the other 70 columns and 20 rows beyond its far corner. Both
    // must fall within the picture, as Changed does not check coordinates.
    FramePtr second = Changed(*first, {{0, place.x + 1, place.y + 1}, {0, place.x + place.w + 70, place.y + place.h + 20}});
    const Pixels secondPixels = Converted(*second);
    // Halving turns a pixel position inside the box into the position of its chroma sample.
    FramePtr third = Changed(*second, {{2, (place.x + 3) / 2, (place.y + 2) / 2}});
    const Pixels thirdPixels = Converted(*third);

    Show(std::move(first));
    m_output->SetOverlay(box);
    Show(std::move(second));
    ExpectShown(withBox(secondPixels), "changed under the box and away from it");
    // No picture is shown between this call and the check, so removing the box must itself bring
    // back the pixels beneath it, in the buffer and on screen.
    m_output->SetOverlay(nullptr);
    ExpectShown(secondPixels, "box gone");
    m_output->SetOverlay(box);
    // This picture differs only beneath the box. Once the box goes, its pixels must appear, not
    // those of the picture before it.
    Show(std::move(third));
    m_output->SetOverlay(nullptr);
    ExpectShown(thirdPixels, "changed under the box, box gone");
    SDL_FreeSurface(box);
}

}  // namespace
