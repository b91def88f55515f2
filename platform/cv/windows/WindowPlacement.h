#pragma once
// Where a window that opens for the first time goes: beside the dialog the user works in, so that
// the picture hides none of its buttons, and clear of the windows already shown. Pure geometry, in
// screen coordinates, on whole windows (frames included).

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QVector>

// The top-left corner for a window of `size` (frame included) beside `dialog`, inside `available`
// (the screen less its panels) and overlapping none of `taken`. The sides are tried in order right,
// left, below, above; along a side the window lines up with the dialog's edge when it can, or
// slides along it past the windows in its way. When no place is free on any side (a large picture,
// a small screen, a high scale factor), it goes where it hides the fewest of the dialog's
// `controls` (their rectangles on the screen), and of those the least of them, then the least of
// the other windows; on a tie, on the side with the most room, inside `available` as far as it fits.
QPoint PlaceBeside(const QRect& dialog, const QSize& size, const QRect& available, const QVector<QRect>& taken,
                   const QVector<QRect>& controls = {});
