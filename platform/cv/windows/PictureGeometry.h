#pragma once
// Where a picture lies in a window's view, and the questions asked of it: how large it is on the
// screen at a scale, which scale fits it to a room, where a zoom stops, which scroll bars it
// needs, which part of it the view shows, which picture pixel is under a point, which pixels a
// paint writes and how another view of a picture of the same size comes to show the same. Pure
// geometry, no display.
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

// The scale a zoom by `factor` from `scale` reaches: a zoom that passes 1:1 or the fitting scale
// `fit` stops there (both are places a user looks for), and the scale stays between the whole
// picture (the fit, or 1:1 for a picture smaller than its window) and `largest`.
double ZoomTarget(double scale, double factor, double fit, double largest);

// What the scroll bars of a view are set to for a picture of `picture` logical pixels, in a
// window whose view is `room` without scroll bars; a bar takes `bars.width()` (the vertical one)
// or `bars.height()` (the horizontal one) from it. A bar that comes may bring the other with it.
struct ScrollRanges {
    QSize view;       // the view left once the bars are in
    QPoint maximum;   // the scroll bars' ranges, from 0; 0 where no bar is needed
};
ScrollRanges ScrollRangesFor(const QSize& picture, const QSize& room, const QSize& bars);

// Where the top-left corner of a picture of `picture` logical pixels lies in a view of `view`:
// in the middle along an axis where the picture is smaller than the view, else at minus the
// scroll bar's value.
QPoint PictureOffsetIn(const QSize& picture, const QSize& view, const QPoint& scroll);

// The part of a picture scaled to `scaled` device pixels that a view of `view` logical pixels
// shows with the picture's corner at `offset`, in the scaled picture's device pixels.
QRect ScaledPartShown(const QPoint& offset, const QSize& view, double ratio, const QSize& scaled);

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

// The picture pixels that `area` of the view (a paint's rectangle) shows, whole or in part: the
// ones a paint has to write.
QRect PixelsIn(const PictureGeometry& geometry, const QRect& area);

// The scroll bars' values that keep picture point `point` under `anchor`, a point of the view, at
// `scale` and `ratio`: a zoom about the mouse.
QPoint ScrollToKeep(const QPointF& point, const QPointF& anchor, double scale, double ratio);

// The scroll bars' values that put picture point `centre` in the middle of a view of `view`
// logical pixels, at `scale` and `ratio`: what a view follows another with. Scroll bars clamp
// them to their ranges themselves.
QPoint ScrollToCentre(const QPointF& centre, double scale, double ratio, const QSize& view);
