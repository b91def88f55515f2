#pragma once
// Where a picture lies in a window's view, and the questions asked of it: how large it is on the
// screen at a scale, which scale fits it to a room, which picture pixel is under a point, which
// pixels a paint writes and how another view of a picture of the same size comes to show the same.
// Pure geometry, no display.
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

// A picture of `picture` pixels at `scale`, in device pixels: rounded to the nearest, at least one.
// Every size of a scaled picture is this one.
QSize ScaledSize(const QSize& picture, double scale);
// The logical pixels that hold `scaled` device pixels on a screen of `ratio` device pixels a
// logical pixel: a logical pixel partly covered is needed whole, lest the picture lose a column.
QSize LogicalSize(const QSize& scaled, double ratio);
// The largest scale at which the whole picture fits `room` logical pixels: at it,
// LogicalSize(ScaledSize(picture, scale), ratio) lies within `room`. 0 for an empty room.
double FitScale(const QSize& picture, const QSize& room, double ratio);
// Whether `scale` is the fitting scale `fit`: scales reached by different ways of reckoning (a
// zoom step, another window's scale) differ in their last bits.
bool IsFitScale(double scale, double fit);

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
