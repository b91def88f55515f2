#include "platform/cv/windows/WindowPlacement.h"

#include <algorithm>
#include <tuple>

namespace {

// Room left between the dialog and a window beside it, and between windows.
constexpr int kGap = 8;

enum class Side { Right, Left, Below, Above };

// Where the window's edge that faces the dialog lies, along the axis across the side.
int AcrossPosition(Side side, const QRect& dialog, const QSize& size)
{
    switch (side) {
    case Side::Right: return dialog.right() + 1 + kGap;
    case Side::Left: return dialog.left() - kGap - size.width();
    case Side::Below: return dialog.bottom() + 1 + kGap;
    case Side::Above: return dialog.top() - kGap - size.height();
    }
    return 0;
}

bool Vertical(Side side) { return side == Side::Right || side == Side::Left; }

// The room on a side, across it: how far the window could reach before leaving `available`.
int Room(Side side, const QRect& dialog, const QRect& available)
{
    switch (side) {
    case Side::Right: return available.right() - dialog.right();
    case Side::Left: return dialog.left() - available.left();
    case Side::Below: return available.bottom() - dialog.bottom();
    case Side::Above: return dialog.top() - available.top();
    }
    return 0;
}

QPoint At(Side side, int across, int along)
{
    return Vertical(side) ? QPoint(across, along) : QPoint(along, across);
}

// The positions along a side worth trying: lined up with the dialog, just past each window, and
// against the far end of the available area.
QVector<int> AlongPositions(Side side, const QRect& dialog, const QSize& size, const QRect& available,
                            const QVector<QRect>& taken)
{
    QVector<int> positions;
    if (Vertical(side)) {
        positions << dialog.top();
        for (const QRect& window : taken) positions << window.bottom() + 1 + kGap;
        positions << available.bottom() + 1 - size.height();
    } else {
        positions << dialog.left();
        for (const QRect& window : taken) positions << window.right() + 1 + kGap;
        positions << available.right() + 1 - size.width();
    }
    return positions;
}

bool IsFree(const QRect& place, const QRect& available, const QVector<QRect>& taken)
{
    if (!available.contains(place)) return false;
    return std::none_of(taken.begin(), taken.end(), [&](const QRect& window) { return window.intersects(place); });
}

QPoint ClampInside(QPoint corner, const QSize& size, const QRect& available)
{
    // Past the right or bottom edge first, so that a window larger than the area keeps its top-left
    // corner, and with it its title bar, on the screen.
    corner.setX(std::max(available.left(), std::min(corner.x(), available.right() + 1 - size.width())));
    corner.setY(std::max(available.top(), std::min(corner.y(), available.bottom() + 1 - size.height())));
    return corner;
}

long long Area(const QRect& rect)
{
    return rect.isEmpty() ? 0 : static_cast<long long>(rect.width()) * rect.height();
}

// What a place costs the user when every place covers something: first the number of the
// dialog's controls it hides any part of (a button half hidden is as hard to press), then how much
// of them, then how much of the other windows.
std::tuple<int, long long, long long> Cost(const QRect& place, const QVector<QRect>& controls,
                                          const QVector<QRect>& taken)
{
    int hidden = 0;
    long long hiddenArea = 0;
    for (const QRect& control : controls) {
        const QRect covered = control.intersected(place);
        if (covered.isEmpty()) continue;
        ++hidden;
        hiddenArea += Area(covered);
    }
    long long windowsArea = 0;
    for (const QRect& window : taken) windowsArea += Area(window.intersected(place));
    return {hidden, hiddenArea, windowsArea};
}

// Where to try a window that fits nowhere free: against each edge of the screen, of the dialog and
// of each control, along both axes.
QVector<QPoint> FallbackCorners(const QRect& dialog, const QSize& size, const QRect& available,
                                const QVector<QRect>& controls)
{
    QVector<int> xs{available.left(), available.right() + 1 - size.width(), dialog.left(),
                    dialog.right() + 1 + kGap, dialog.left() - kGap - size.width()};
    QVector<int> ys{available.top(), available.bottom() + 1 - size.height(), dialog.top(),
                    dialog.bottom() + 1 + kGap, dialog.top() - kGap - size.height()};
    for (const QRect& control : controls) {
        xs << control.right() + 1 + kGap << control.left() - kGap - size.width();
        ys << control.bottom() + 1 + kGap << control.top() - kGap - size.height();
    }
    QVector<QPoint> corners;
    for (int y : ys) {
        for (int x : xs) corners << ClampInside(QPoint(x, y), size, available);
    }
    return corners;
}

}  // namespace

QPoint PlaceBeside(const QRect& dialog, const QSize& size, const QRect& available, const QVector<QRect>& taken,
                   const QVector<QRect>& controls)
{
    const Side sides[] = {Side::Right, Side::Left, Side::Below, Side::Above};
    for (Side side : sides) {
        // Across the side, the window starts past the dialog's edge: it cannot cover the dialog.
        const int across = AcrossPosition(side, dialog, size);
        for (int along : AlongPositions(side, dialog, size, available, taken)) {
            const QPoint corner = At(side, across, along);
            if (IsFree(QRect(corner, size), available, taken)) return corner;
        }
    }
    const Side roomiest = *std::max_element(std::begin(sides), std::end(sides), [&](Side a, Side b) {
        return Room(a, dialog, available) < Room(b, dialog, available);
    });
    const int along = Vertical(roomiest) ? dialog.top() : dialog.left();
    QPoint best = ClampInside(At(roomiest, AcrossPosition(roomiest, dialog, size), along), size, available);
    auto bestCost = Cost(QRect(best, size), controls, taken);
    for (const QPoint& corner : FallbackCorners(dialog, size, available, controls)) {
        const auto cost = Cost(QRect(corner, size), controls, taken);
        if (cost < bestCost) {
            best = corner;
            bestCost = cost;
        }
    }
    return best;
}
