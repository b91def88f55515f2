/*
 * Stateless arithmetic linking picture, device and logical pixels. Sizes are rounded to device
 * pixels first and then up to logical ones, and the fitting scale is reckoned so that this path
 * ends inside the room. Scroll and offset functions rest on one relation: a view point is the
 * offset plus the picture point times scale over ratio.
 */
#include "platform/cv/windows/PictureGeometry.h"

#include <algorithm>
#include <cmath>

QSize ScaledSize(const QSize& picture, double scale)
{
    // A 2000 by 3 picture at 0.1 becomes 200 by 1, as its height would otherwise round to 0.
    return {std::max(1, static_cast<int>(std::lround(picture.width() * scale))),
            std::max(1, static_cast<int>(std::lround(picture.height() * scale)))};
}

QSize LogicalSize(const QSize& scaled, double ratio)
{
    // Less a trifle: 1280 device pixels at 1.5 are 853.33 logical ones, but 1281 at 1.25 must not
    // become 1025.0000000001 and then 1026.
    const auto logical = [ratio](int device) { return static_cast<int>(std::ceil(device / ratio - 1e-9)); };
    return {logical(scaled.width()), logical(scaled.height())};
}

double FitScale(const QSize& picture, const QSize& room, double ratio)
{
    if (picture.isEmpty() || room.isEmpty() || !(ratio > 0)) return 0.0;
    // Whole device pixels: a size no larger than a whole number rounds to no more than it.
    const double width = std::floor(room.width() * ratio + 1e-9);
    const double height = std::floor(room.height() * ratio + 1e-9);
    // The tighter axis decides: 1000 by 500 in a room of 400 by 300 at ratio 1.5 has 600 by 450
    // device pixels, so the scale is min(0.6, 0.9) = 0.6.
    return std::min(width / picture.width(), height / picture.height());
}

bool IsFitScale(double scale, double fit)
{
    return std::abs(scale - fit) <= 1e-9 * std::max(1.0, fit);
}

QPointF PictureGeometry::PictureAt(const QPointF& point) const
{
    // With offset 10, ratio 1.5 and scale 0.5, view x 20 is picture x (20 - 10) * 3 = 30; ViewAt
    // takes 30 back to 20.
    return (point - QPointF(offset)) * (ratio / scale);
}

QPointF PictureGeometry::ViewAt(const QPointF& at) const
{
    return QPointF(offset) + at * (scale / ratio);
}

std::optional<QPoint> PixelAt(const PictureGeometry& geometry, const QPointF& point)
{
    // Tested first because PictureAt divides by the scale; written this way, the test also refuses
    // NaN.
    if (!(geometry.scale > 0) || !(geometry.ratio > 0)) return std::nullopt;
    const QPointF at = geometry.PictureAt(point);
    // Floor, not a cast: a cast would turn -0.5 into 0 and count a point just off the edge as on
    // the picture.
    const double x = std::floor(at.x());
    const double y = std::floor(at.y());
    if (x < 0 || y < 0 || x >= geometry.picture.width() || y >= geometry.picture.height()) return std::nullopt;
    return QPoint(static_cast<int>(x), static_cast<int>(y));
}

QRect PixelsIn(const PictureGeometry& geometry, const QRect& area)
{
    const QRect within = area.intersected(QRect(QPoint(0, 0), geometry.view));
    if (!(geometry.scale > 0) || !(geometry.ratio > 0) || within.isEmpty()) return {};
    // The far edge is left plus width because QRect::right() is one less than that.
    const QRectF shown(geometry.PictureAt(QPointF(within.topLeft())),
                       geometry.PictureAt(QPointF(within.left() + within.width(), within.top() + within.height())));
    // Edges round outward so that partly shown pixels count: at scale 2, ratio 1 and offset 0, an
    // area from 3 to 7 covers 1.5 to 3.5, giving pixels 1 to 3.
    const int left = std::max(0, static_cast<int>(std::floor(shown.left())));
    const int top = std::max(0, static_cast<int>(std::floor(shown.top())));
    const int right = std::min(geometry.picture.width(), static_cast<int>(std::ceil(shown.right())));
    const int bottom = std::min(geometry.picture.height(), static_cast<int>(std::ceil(shown.bottom())));
    if (right <= left || bottom <= top) return {};
    return QRect(left, top, right - left, bottom - top);
}

QPoint ScrollToKeep(const QPointF& point, const QPointF& anchor, double scale, double ratio)
{
    // The scroll value is minus the offset, so this is ViewAt solved for it: point 300 at scale 2,
    // ratio 1 under anchor 100 gives 500. The result is not clamped.
    const QPointF scrolled = point * (scale / ratio) - anchor;
    return {static_cast<int>(std::lround(scrolled.x())), static_cast<int>(std::lround(scrolled.y()))};
}

double ZoomTarget(double scale, double factor, double fit, double largest)
{
    double target = scale * factor;
    for (double stop : {1.0, fit}) {
        // The comparisons are strict, so a zoom starting on a stop can leave it. When both stops
        // are passed, the nearer wins: from 0.4 by 4 with fit 0.5, the target goes from 1.6 to 1.0
        // and then to 0.5.
        const bool passes = (scale < stop && target > stop) || (scale > stop && target < stop);
        if (passes && std::abs(std::log(stop / scale)) < std::abs(std::log(target / scale))) target = stop;
    }
    // std::clamp needs `largest` to be no less than the lower bound.
    return std::clamp(target, std::min(fit, 1.0), largest);
}

ScrollRanges ScrollRangesFor(const QSize& picture, const QSize& room, const QSize& bars)
{
    bool across = picture.width() > room.width();
    bool down = picture.height() > room.height();
    // A picture of 795 by 700 in a room of 800 by 600 with bars of 15 needs the vertical bar,
    // which leaves 785 across and so brings the horizontal one. The view is 785 by 585, the ranges
    // 10 and 115.
    across = across || (down && picture.width() > room.width() - bars.width());
    down = down || (across && picture.height() > room.height() - bars.height());
    const QSize view(room.width() - (down ? bars.width() : 0), room.height() - (across ? bars.height() : 0));
    return {view, QPoint(across ? picture.width() - view.width() : 0, down ? picture.height() - view.height() : 0)};
}

QPoint PictureOffsetIn(const QSize& picture, const QSize& view, const QPoint& scroll)
{
    // A centred axis ignores its scroll value.
    return {picture.width() < view.width() ? (view.width() - picture.width()) / 2 : -scroll.x(),
            picture.height() < view.height() ? (view.height() - picture.height()) / 2 : -scroll.y()};
}

QRect ScaledPartShown(const QPoint& offset, const QSize& view, double ratio, const QSize& scaled)
{
    const QRect shown(static_cast<int>(std::floor(-offset.x() * ratio)), static_cast<int>(std::floor(-offset.y() * ratio)),
                      static_cast<int>(std::ceil(view.width() * ratio)), static_cast<int>(std::ceil(view.height() * ratio)));
    // A centred picture has a positive offset, so the rectangle starts below 0 and is cut here to
    // the picture's own pixels.
    return shown.intersected(QRect(QPoint(0, 0), scaled));
}

QPoint ScrollToCentre(const QPointF& centre, double scale, double ratio, const QSize& view)
{
    // ScrollToKeep's reckoning with the middle of the view as anchor.
    const QPointF scrolled = centre * (scale / ratio) - QPointF(view.width(), view.height()) / 2.0;
    return {static_cast<int>(std::lround(scrolled.x())), static_cast<int>(std::lround(scrolled.y()))};
}
