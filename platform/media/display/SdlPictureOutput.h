#pragma once
// How a video window's pictures reach its pixels. Two ways, chosen once per window:
//   - straight into the window's own pixel buffer, which SDL shares with the X server (the
//     software path): each picture is converted once, from the decoded frame to window pixels;
//   - through a texture of SDL's accelerated renderer, where a GPU scales and converts.
// Both keep the last picture, scaled to the window with its proportions kept, black bars where it
// leaves room. Every call comes on the display thread.

#include <memory>

#include "platform/media/decoding/FramePool.h"

struct SDL_Rect;
struct SDL_Surface;
struct SDL_Window;

class SdlPictureOutput {
public:
    virtual ~SdlPictureOutput() = default;
    // Takes `frame` over as the picture to show, ready for Present; false when it could not.
    virtual bool Take(FramePtr frame) = 0;
    // Puts the picture it holds on screen (again, after the window was uncovered).
    virtual void Present() = 0;
    // Draws the last picture (or black before the first) anew at the window's size, and presents it.
    virtual void Repaint() = 0;
    // A box to show over the picture in the window's top-left corner (PositionBoxPlace), from now
    // on, on every picture, until replaced; null takes it away. Borrowed: it must stay until the
    // next call. Puts the change on screen.
    virtual void SetOverlay(SDL_Surface* overlay) = 0;
};

// The output for `window`, `width` x `height` pictures in `format`: on the window's own pixels
// when SDL draws in software (its hints say so) and the window's pixel layout is 32-bit BGRX,
// otherwise through a renderer. Null when neither can be made. Touches every byte it will write
// while the window is still hidden: the first write to fresh memory costs a page fault per page,
// which would otherwise delay the first picture.
std::unique_ptr<SdlPictureOutput> MakePictureOutput(SDL_Window* window, int width, int height, AVPixelFormat format);

// The largest rectangle of a `width` x `height` picture's proportions centred in `outW` x `outH`.
SDL_Rect FitPicture(int outW, int outH, int width, int height);
