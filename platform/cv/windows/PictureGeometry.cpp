#include "platform/cv/windows/PictureGeometry.h"

#include <algorithm>
#include <cmath>

QSize ScaledSize(const QSize& picture, double scale)
{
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
    return std::min(width / picture.width(), height / picture.height());
}

bool IsFitScale(double scale, double fit)
{
    return std::abs(scale - fit) <= 1e-9 * std::max(1.0, fit);
}

QPointF PictureGeometry::PictureAt(const QPointF& point) const
{
    return (point - QPointF(offset)) * (ratio / scale);
}

QPointF PictureGeometry::ViewAt(const QPointF& at) const
{
    return QPointF(offset) + at * (scale / ratio);
}

std::optional<QPoint> PixelAt(const PictureGeometry& geometry, const QPointF& point)
{
    if (!(geometry.scale > 0) || !(geometry.ratio > 0)) return std::nullopt;
    const QPointF at = geometry.PictureAt(point);
    const double x = std::floor(at.x());
    const double y = std::floor(at.y());
    if (x < 0 || y < 0 || x >= geometry.picture.width() || y >= geometry.picture.height()) return std::nullopt;
    return QPoint(static_cast<int>(x), static_cast<int>(y));
}

QRect VisiblePixels(const PictureGeometry& geometry)
{
    return PixelsIn(geometry, QRect(QPoint(0, 0), geometry.view));
}

QRect PixelsIn(const PictureGeometry& geometry, const QRect& area)
{
    const QRect within = area.intersected(QRect(QPoint(0, 0), geometry.view));
    if (!(geometry.scale > 0) || !(geometry.ratio > 0) || within.isEmpty()) return {};
    const QRectF shown(geometry.PictureAt(QPointF(within.topLeft())),
                       geometry.PictureAt(QPointF(within.left() + within.width(), within.top() + within.height())));
    const int left = std::max(0, static_cast<int>(std::floor(shown.left())));
    const int top = std::max(0, static_cast<int>(std::floor(shown.top())));
    const int right = std::min(geometry.picture.width(), static_cast<int>(std::ceil(shown.right())));
    const int bottom = std::min(geometry.picture.height(), static_cast<int>(std::ceil(shown.bottom())));
    if (right <= left || bottom <= top) return {};
    return QRect(left, top, right - left, bottom - top);
}

QRectF RegionShown(const PictureGeometry& geometry)
{
    return QRectF(geometry.PictureAt(QPointF(0, 0)), geometry.PictureAt(QPointF(geometry.view.width(), geometry.view.height())));
}

QPoint ScrollToCentre(const QPointF& centre, double scale, double ratio, const QSize& view)
{
    const QPointF scrolled = centre * (scale / ratio) - QPointF(view.width(), view.height()) / 2.0;
    return {static_cast<int>(std::lround(scrolled.x())), static_cast<int>(std::lround(scrolled.y()))};
}
