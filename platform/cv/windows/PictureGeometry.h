#pragma once
// Where a picture lies in a window's view, and the questions asked of it: which picture pixel is
// under a point, which pixels are visible, what region a view shows and how another view of a
// picture of the same size comes to show the same. Pure geometry, no display.
//
// Three kinds of coordinates meet here: the view's own (logical) pixels, in which the mouse and the
// scroll bars count; device pixels, `ratio` of them to a logical pixel; and picture pixels, `scale`
// device pixels each.

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>

#include <optional>

struct PictureGeometry {
    QSize picture;       // in picture pixels
    double scale = 1.0;  // device pixels per picture pixel
    double ratio = 1.0;  // device pixels per logical pixel
    QPoint offset;       // where the picture's top-left corner lies in the view, in logical pixels
    QSize view;          // the view's size in logical pixels

    // The picture point (in picture pixels, fractions kept) under `point`, a point of the view.
    QPointF PictureAt(const QPointF& point) const;
    // The view point over picture point `at`.
    QPointF ViewAt(const QPointF& at) const;
};

// The picture pixel under `point` (a point of the view), none when the point is off the picture.
std::optional<QPoint> PixelAt(const PictureGeometry& geometry, const QPointF& point);

// The picture pixels that the view shows, whole or in part: the ones a paint has to write.
QRect VisiblePixels(const PictureGeometry& geometry);
// The same, of `area` of the view only (a paint's rectangle).
QRect PixelsIn(const PictureGeometry& geometry, const QRect& area);

// The part of the picture that the view's area covers, in picture pixels; it reaches past the
// picture where the view does (a picture smaller than its window).
QRectF RegionShown(const PictureGeometry& geometry);

// The scroll bars' values that put picture point `centre` in the middle of a view of `view`
// logical pixels, at `scale` and `ratio`: what a view follows another with. Scroll bars clamp
// them to their ranges themselves.
QPoint ScrollToCentre(const QPointF& centre, double scale, double ratio, const QSize& view);
