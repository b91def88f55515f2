#pragma once
// Where the two picture windows go, chosen together with the dialog they belong to: a picture and
// the result of an operation on it, compared side by side while the dialog's buttons stay in
// sight. Pure geometry, in logical pixels and screen coordinates, on whole windows (frames and
// title bars included).
//
// The rules, in this order of weight:
// - no picture window covers any part of the dialog;
// - both picture windows lie wholly in the work area and do not overlap each other;
// - each shows its whole picture, at its size where that fits (one picture pixel on one device
//   pixel, never enlarged), otherwise scaled down with its aspect kept, as large as the room
//   allows.
// The free room around the dialog (the bands above and below it, the columns left and right of
// it) is shared out in each way two windows can take it: both in one band or column, side by side
// or one above the other, or one in each of two; the way that shows the pictures largest wins, and
// of ways that show them alike, the first of: right of the dialog, below it, then the others.
//
// Where that way leaves the pictures too small to be of use (a tiny screen, a huge font), the
// rules give way from the last: the dialog stays whole and uncovered, the first picture takes the
// largest free room alone, and the second goes at the far end of the same room, over part of the
// first.

#include <QMargins>
#include <QRect>
#include <QSize>

#include <array>

struct LayoutScreen {
    QRect available;    // the work area of the dialog's screen (panels and docks left out)
    QRect dialog;       // the dialog's frame; empty when there is no dialog
    QMargins frame;     // the window manager's frame around a picture window
    double ratio = 1.0; // device pixels per logical pixel
};

struct PictureWindowPlace {
    QRect frame;         // the window, frame included
    double scale = 1.0;  // device pixels per picture pixel
};

struct PictureLayout {
    std::array<PictureWindowPlace, 2> windows;
    // False when the pictures were too small shared out and the second covers part of the first.
    bool apart = true;
};

// Room left between the dialog and a window beside it, and between the two windows.
constexpr int kLayoutGap = 8;

// Lays out windows showing `first` and `second` (picture sizes, in picture pixels; an empty
// `second` is taken to be `first`'s size, as a result of an operation is).
PictureLayout LayOutPictures(const LayoutScreen& screen, const QSize& first, const QSize& second = {});

// The client area (the picture's view) of a window whose frame is `frame`.
QRect ClientOf(const QRect& frame, const QMargins& margins);

// A window of `frame` grown to `size` (at most `available`'s): its top-left corner stays where it
// is, unless the window would then leave `available`, which it is moved back into.
QRect GrowWithin(const QRect& frame, const QSize& size, const QRect& available);
