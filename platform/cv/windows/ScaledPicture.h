#pragma once
// The part of a picture that a window shows at a given scale, made ready for the screen: a copy the
// size of what is visible (at most the window's area), in the layout the screen takes as it is, so
// that painting it is a plain copy. Made once for a scale and a visible part, not at every paint;
// the picture itself is read once by it and never copied whole.

#include <QImage>
#include <QRect>

// `visible` is the part of the picture shown at `scale`, in the scaled picture's pixels (the
// picture `scale` times its size, which is never made). The result is Format_RGB32 and covers the
// picture's pixels that `visible` touches, scaled; `origin` receives where its top-left pixel lies,
// in the same scaled coordinates. Shrinking averages every picture pixel under a screen pixel (a
// smooth result, without the grain of sampling); enlarging repeats pixels, so that each stays a
// sharp square. A null image when nothing is visible or there is no memory.
QImage ScalePictureRegion(const QImage& picture, double scale, const QRect& visible, QPoint* origin);
