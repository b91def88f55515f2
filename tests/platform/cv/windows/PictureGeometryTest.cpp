// Which picture pixel is under a point of a window's view, which pixels a paint writes, and where a
// view scrolls to show the part of the picture another view shows. Geometry only: no display.

#include "platform/cv/windows/PictureGeometry.h"

#include <gtest/gtest.h>

#include "support/GeometryPrinting.h"

namespace {

inline void PrintTo(const QPointF& p, std::ostream* out) { *out << "(" << p.x() << ", " << p.y() << ")"; }

TEST(PictureGeometry, PixelUnderAPoint)
{
    const struct {
        const char* what;
        PictureGeometry geometry;
        QPointF point;
        std::optional<QPoint> pixel;
    } cases[] = {
        {"1:1, first pixel", {{10, 8}, 1.0, 1.0, {0, 0}, {10, 8}}, {0, 0}, QPoint(0, 0)},
        {"1:1, inside the last column", {{10, 8}, 1.0, 1.0, {0, 0}, {10, 8}}, {9.99, 7.5}, QPoint(9, 7)},
        {"1:1, past the right edge", {{10, 8}, 1.0, 1.0, {0, 0}, {10, 8}}, {10, 0}, std::nullopt},
        {"1:1, left of the picture", {{10, 8}, 1.0, 1.0, {0, 0}, {10, 8}}, {-0.5, 3}, std::nullopt},
        {"zoomed 4x and panned", {{4000, 3000}, 4.0, 1.0, {-100, -40}, {800, 600}}, {3.9, 0}, QPoint(25, 10)},
        {"zoomed 4x and panned, the next pixel", {{4000, 3000}, 4.0, 1.0, {-100, -40}, {800, 600}}, {4, 0},
         QPoint(26, 10)},
        {"scaled down to a quarter", {{4000, 3000}, 0.25, 1.0, {0, 0}, {1000, 750}}, {10.5, 5}, QPoint(42, 20)},
        {"centred in a larger view, just off it", {{30, 20}, 1.0, 1.0, {50, 30}, {130, 80}}, {49.9, 30},
         std::nullopt},
        {"centred in a larger view, its corner", {{30, 20}, 1.0, 1.0, {50, 30}, {130, 80}}, {50, 30}, QPoint(0, 0)},
        {"zoomed 3x, the bottom-right pixel's far corner", {{10, 8}, 3.0, 1.0, {0, 0}, {30, 24}}, {29.9, 23.9},
         QPoint(9, 7)},
        {"zoomed 3x, off the bottom", {{10, 8}, 3.0, 1.0, {0, 0}, {30, 24}}, {0, 24}, std::nullopt},
        // Two device pixels to a logical one: at scale 2 a picture pixel is one logical pixel.
        {"scale factor 2, scale 2", {{100, 100}, 2.0, 2.0, {0, 0}, {100, 100}}, {5.5, 3}, QPoint(5, 3)},
        {"scale factor 2, 1:1", {{100, 100}, 1.0, 2.0, {0, 0}, {50, 50}}, {5, 3}, QPoint(10, 6)},
        {"scale factor 1.5, values' zoom", {{100, 100}, 48.0, 1.5, {0, 0}, {500, 500}}, {33, 31.9}, QPoint(1, 0)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PixelAt(c.geometry, c.point), c.pixel) << c.what;
    }
}

TEST(PictureGeometry, PixelsAPaintWrites)
{
    const struct {
        const char* what;
        PictureGeometry geometry;
        QRect area;  // of the view; empty: all of it
        QRect pixels;
    } cases[] = {
        // 100/40 = 2.5 to 500/40 = 12.5 across, 20/40 = 0.5 to 320/40 = 8 down: partial pixels count.
        {"zoomed in and panned", {{4000, 3000}, 40.0, 1.0, {-100, -20}, {400, 300}}, {}, {2, 0, 11, 8}},
        {"the whole of a small picture", {{10, 10}, 1.0, 1.0, {50, 50}, {200, 200}}, {}, {0, 0, 10, 10}},
        {"panned to the far corner: no pixel past the picture", {{100, 50}, 40.0, 1.0, {-3600, -1700}, {400, 300}},
         {}, {90, 42, 10, 8}},
        {"a strip uncovered by a pan", {{4000, 3000}, 40.0, 1.0, {-100, -20}, {400, 300}}, {380, 0, 20, 300},
         {12, 0, 1, 8}},
        {"scale factor 2: a view of 100 logical pixels is 200 device pixels", {{1000, 1000}, 40.0, 2.0, {0, 0}, {100, 100}},
         {}, {0, 0, 5, 5}},
        {"an area off the view", {{4000, 3000}, 40.0, 1.0, {0, 0}, {400, 300}}, {500, 0, 20, 20}, {}},
        {"no scale", {{10, 10}, 0.0, 1.0, {0, 0}, {10, 10}}, {}, {}},
    };
    for (const auto& c : cases) {
        const QRect pixels = c.area.isNull() ? VisiblePixels(c.geometry) : PixelsIn(c.geometry, c.area);
        EXPECT_EQ(pixels, c.pixels) << c.what;
    }
}

// A view that scrolls to the leader's centre at the leader's scale shows the leader's region: the
// same one when the views have one size, one around the same centre otherwise.
TEST(PictureGeometry, RegionAnotherViewMustShow)
{
    const PictureGeometry leader{{4000, 3000}, 4.0, 1.0, {-1000, -600}, {800, 600}};
    const QRectF region = RegionShown(leader);
    ASSERT_EQ(region, QRectF(250, 150, 200, 150));

    const struct {
        const char* what;
        double ratio;
        QSize view;
        QPoint scroll;
    } followers[] = {
        {"a view of the same size", 1.0, {800, 600}, {1000, 600}},
        {"a narrower and lower view", 1.0, {600, 400}, {1100, 700}},
        {"a view on a screen of twice the density", 2.0, {400, 300}, {500, 300}},
    };
    for (const auto& f : followers) {
        const QPoint scroll = ScrollToCentre(region.center(), leader.scale, f.ratio, f.view);
        EXPECT_EQ(scroll, f.scroll) << f.what;
        const PictureGeometry follower{leader.picture, leader.scale, f.ratio, -scroll, f.view};
        const QRectF shown = RegionShown(follower);
        EXPECT_EQ(shown.center(), region.center()) << f.what;
        EXPECT_EQ(shown.size(), QSizeF(f.view) * f.ratio / leader.scale) << f.what;
    }
}

}  // namespace
