#include "platform/cv/windows/WindowLayout.h"

#include <QVector>

#include <algorithm>

#include "platform/cv/windows/PictureGeometry.h"

namespace {

// Below this share of the work area a picture is too small to compare by eye: the layout gives up
// keeping the two apart.
constexpr double kUsefulShare = 1.0 / 12;
// How much larger the first picture must be alone for the layout to let the second cover it.
constexpr double kGainOverlapping = 1.5;

enum class Split { Apart, Across, Down };

// One way of sharing the room out: two rooms, or one region cut in two.
struct Way {
    QRect rooms[2];
    Split split = Split::Apart;
    QRect region;  // the region cut, for a split
};

long long Area(const QSize& size)
{
    return size.isEmpty() ? 0 : static_cast<long long>(size.width()) * size.height();
}

// Where a window of `size` goes in `region`: against the dialog's side of it, and level with the
// dialog along it, as far as the region allows.
QPoint Align(const QRect& region, const QSize& size, const QRect& dialog)
{
    if (dialog.isEmpty()) return region.topLeft();
    const int lastX = region.right() + 1 - size.width();
    const int lastY = region.bottom() + 1 - size.height();
    int x = std::max(region.left(), std::min(dialog.left(), lastX));
    if (region.left() > dialog.right()) x = region.left();
    if (region.right() < dialog.left()) x = lastX;
    int y = std::max(region.top(), std::min(dialog.top(), lastY));
    if (region.top() > dialog.bottom()) y = region.top();
    if (region.bottom() < dialog.top()) y = lastY;
    return {x, y};
}

// The free regions around the dialog, in the order they are preferred: right of it, below, left,
// above. Each reaches across the whole work area; all of it when there is no dialog on it.
QVector<QRect> FreeRegions(const QRect& available, const QRect& dialog)
{
    if (dialog.isEmpty() || !available.intersects(dialog)) return {available};
    const QRect regions[] = {
        QRect(QPoint(dialog.right() + 1 + kLayoutGap, available.top()), available.bottomRight()),
        QRect(QPoint(available.left(), dialog.bottom() + 1 + kLayoutGap), available.bottomRight()),
        QRect(available.topLeft(), QPoint(dialog.left() - 1 - kLayoutGap, available.bottom())),
        QRect(available.topLeft(), QPoint(available.right(), dialog.top() - 1 - kLayoutGap)),
    };
    QVector<QRect> free;
    for (const QRect& region : regions) free << (region.isValid() ? region : QRect());
    return free;
}

QRect LeftPart(const QRect& r, int width) { return QRect(r.left(), r.top(), width, r.height()); }
QRect TopPart(const QRect& r, int height) { return QRect(r.left(), r.top(), r.width(), height); }

// Every way of sharing `regions` (right, below, left, above) out, in the order preferred.
QVector<Way> WaysOf(const QVector<QRect>& regions)
{
    QVector<Way> ways;
    const auto split = [&ways](const QRect& region) {
        if (region.isEmpty()) return;
        const int halfWidth = (region.width() - kLayoutGap) / 2;
        const int halfHeight = (region.height() - kLayoutGap) / 2;
        if (halfWidth > 0) {
            ways << Way{{LeftPart(region, halfWidth), LeftPart(region, halfWidth).translated(halfWidth + kLayoutGap, 0)},
                        Split::Across, region};
        }
        if (halfHeight > 0) {
            ways << Way{{TopPart(region, halfHeight), TopPart(region, halfHeight).translated(0, halfHeight + kLayoutGap)},
                        Split::Down, region};
        }
    };
    const auto apart = [&ways](const QRect& a, const QRect& b) {
        if (!a.isEmpty() && !b.isEmpty() && !a.intersects(b)) ways << Way{{a, b}, Split::Apart, QRect()};
    };
    if (regions.size() == 1) {
        split(regions[0]);
        return ways;
    }
    const QRect &right = regions[0], &below = regions[1], &left = regions[2], &above = regions[3];
    split(right);
    split(below);
    // A column and a band meet in a corner: one of them keeps it, the other stops short of it.
    for (const bool columnOnRight : {true, false}) {
        const QRect& column = columnOnRight ? right : left;
        for (const bool bandBelow : {true, false}) {
            const QRect& band = bandBelow ? below : above;
            if (column.isEmpty() || band.isEmpty()) continue;
            QRect bandShort = band;
            if (columnOnRight) bandShort.setRight(column.left() - 1 - kLayoutGap);
            else bandShort.setLeft(column.right() + 1 + kLayoutGap);
            QRect columnShort = column;
            if (bandBelow) columnShort.setBottom(band.top() - 1 - kLayoutGap);
            else columnShort.setTop(band.bottom() + 1 + kLayoutGap);
            apart(column, bandShort);
            apart(bandShort, column);
            apart(columnShort, band);
            apart(band, columnShort);
        }
    }
    split(left);
    split(above);
    apart(right, left);
    apart(left, right);
    apart(below, above);
    apart(above, below);
    return ways;
}

QSize FrameSize(const QSize& picture, double scale, const LayoutScreen& screen)
{
    return LogicalSize(ScaledSize(picture, scale), screen.ratio).grownBy(screen.frame);
}

// The scale at which `picture` fills a window taking at most `room`, never above one to one.
double ScaleIn(const QSize& picture, const QRect& room, const LayoutScreen& screen)
{
    return std::min(1.0, FitScale(picture, ClientOf(room, screen.frame).size(), screen.ratio));
}

// The two windows of a way, at their sizes, placed against the dialog's side of their rooms; the
// two of a split one after the other, the first nearer the dialog.
PictureLayout Place(const Way& way, const QSize pictures[2], const double scales[2], const LayoutScreen& screen)
{
    PictureLayout layout;
    QSize sizes[2];
    for (int i = 0; i < 2; ++i) {
        sizes[i] = FrameSize(pictures[i], scales[i], screen);
        layout.windows[i].scale = scales[i];
    }
    if (way.split == Split::Apart) {
        for (int i = 0; i < 2; ++i) layout.windows[i].frame = QRect(Align(way.rooms[i], sizes[i], screen.dialog), sizes[i]);
        return layout;
    }
    const bool across = way.split == Split::Across;
    const QSize block = across ? QSize(sizes[0].width() + kLayoutGap + sizes[1].width(), std::max(sizes[0].height(), sizes[1].height()))
                               : QSize(std::max(sizes[0].width(), sizes[1].width()), sizes[0].height() + kLayoutGap + sizes[1].height());
    const QPoint start = Align(way.region, block, screen.dialog);
    // Left of the dialog, or above it, the first window is the one at the block's far end.
    const bool firstAtEnd = !screen.dialog.isEmpty() &&
                            (across ? way.region.right() < screen.dialog.left() : way.region.bottom() < screen.dialog.top());
    const int order[2] = {firstAtEnd ? 1 : 0, firstAtEnd ? 0 : 1};
    int along = across ? start.x() : start.y();
    for (int i : order) {
        const QPoint aligned = Align(way.region, sizes[i], screen.dialog);
        const QPoint corner = across ? QPoint(along, aligned.y()) : QPoint(aligned.x(), along);
        layout.windows[i].frame = QRect(corner, sizes[i]);
        along += (across ? sizes[i].width() : sizes[i].height()) + kLayoutGap;
    }
    return layout;
}

// The rules given up: the first picture alone in the largest free region, the second over the far
// end of it.
PictureLayout Overlapping(const QVector<QRect>& regions, const QSize pictures[2], const LayoutScreen& screen)
{
    QRect best;
    double bestScale = -1.0;
    for (const QRect& region : regions) {
        if (region.isEmpty()) continue;
        const double scale = ScaleIn(pictures[0], region, screen);
        if (scale > bestScale) {
            bestScale = scale;
            best = region;
        }
    }
    PictureLayout layout;
    layout.apart = false;
    if (best.isEmpty()) best = screen.available;
    const double scales[2] = {ScaleIn(pictures[0], best, screen), ScaleIn(pictures[1], best, screen)};
    const QSize first = FrameSize(pictures[0], scales[0], screen);
    const QSize second = FrameSize(pictures[1], scales[1], screen);
    const QPoint at = Align(best, first, screen.dialog);
    layout.windows[0] = {QRect(at, first), scales[0]};
    const int x = at.x() > best.left() ? best.left() : best.right() + 1 - second.width();
    const int y = at.y() > best.top() ? best.top() : best.bottom() + 1 - second.height();
    layout.windows[1] = {QRect(QPoint(x, y), second), scales[1]};
    return layout;
}

}  // namespace

QRect ClientOf(const QRect& frame, const QMargins& margins)
{
    return frame.marginsRemoved(margins);
}

PictureLayout LayOutPictures(const LayoutScreen& screen, const QSize& first, const QSize& second)
{
    const QSize pictures[2] = {first, second.isEmpty() ? first : second};
    QVector<QRect> regions = FreeRegions(screen.available, screen.dialog);
    if (std::all_of(regions.begin(), regions.end(), [](const QRect& r) { return r.isEmpty(); })) {
        regions = {screen.available};  // a dialog filling the screen: nothing can stay clear of it
    }
    const Way* best = nullptr;
    double bestScales[2] = {0.0, 0.0};
    const QVector<Way> ways = WaysOf(regions);
    for (const Way& way : ways) {
        double scales[2] = {ScaleIn(pictures[0], way.rooms[0], screen), ScaleIn(pictures[1], way.rooms[1], screen)};
        if (!(scales[0] > 0) || !(scales[1] > 0)) continue;  // a room smaller than its frame
        // Pictures of one size are compared at one scale.
        if (pictures[0] == pictures[1]) scales[0] = scales[1] = std::min(scales[0], scales[1]);
        // The smaller picture first, then the first one: a way is better only by a whole device pixel.
        const auto shown = [&](int i, const double* s) { return ScaledSize(pictures[i], s[i]); };
        const auto worse = [&](const double* a, const double* b) {
            const long long a0 = Area(shown(0, a)), a1 = Area(shown(1, a)), b0 = Area(shown(0, b)), b1 = Area(shown(1, b));
            const long long aLeast = std::min(a0, a1), bLeast = std::min(b0, b1);
            return aLeast != bLeast ? aLeast < bLeast : a0 < b0;
        };
        if (!best || worse(bestScales, scales)) {
            best = &way;
            bestScales[0] = scales[0];
            bestScales[1] = scales[1];
        }
    }
    const long long useful = std::min(Area(LogicalSize(pictures[0], screen.ratio)),
                                      static_cast<long long>(Area(screen.available.size()) * kUsefulShare));
    if (!best) return Overlapping(regions, pictures, screen);
    const PictureLayout layout = Place(*best, pictures, bestScales, screen);
    const long long shared = Area(ClientOf(layout.windows[0].frame, screen.frame).size());
    if (shared >= useful) return layout;
    // Too small apart: overlapping pays only when the first picture gains much by it.
    const PictureLayout alone = Overlapping(regions, pictures, screen);
    const long long larger = Area(ClientOf(alone.windows[0].frame, screen.frame).size());
    return larger >= shared * kGainOverlapping ? alone : layout;
}

QRect GrowWithin(const QRect& frame, const QSize& size, const QRect& available)
{
    const QSize grown = size.boundedTo(available.size());
    const int x = std::max(available.left(), std::min(frame.left(), available.right() + 1 - grown.width()));
    const int y = std::max(available.top(), std::min(frame.top(), available.bottom() + 1 - grown.height()));
    return QRect(QPoint(x, y), grown);
}
