// A picture's sizes on the screen and its fit, where a zoom stops, the scroll bars and the part of
// the picture a view shows, which picture pixel is under a point, which pixels a paint writes, and
// where a view scrolls to follow another or to zoom about the mouse. Geometry only: no display.

#include "platform/cv/windows/PictureGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>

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
        const QRect area = c.area.isNull() ? QRect(QPoint(0, 0), c.geometry.view) : c.area;
        const QRect pixels = PixelsIn(c.geometry, area);
        EXPECT_EQ(pixels, c.pixels) << c.what;
    }
}

// A view that scrolls to the leader's middle point at the leader's scale has that point in its
// own middle, whatever its size and its screen's density.
TEST(PictureGeometry, ScrollToShowTheMiddleAnotherViewShows)
{
    const PictureGeometry leader{{4000, 3000}, 4.0, 1.0, {-1000, -600}, {800, 600}};
    const QPointF centre = leader.PictureAt(QPointF(400, 300));
    ASSERT_EQ(centre, QPointF(350, 225));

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
        const QPoint scroll = ScrollToCentre(centre, leader.scale, f.ratio, f.view);
        EXPECT_EQ(scroll, f.scroll) << f.what;
        const PictureGeometry follower{leader.picture, leader.scale, f.ratio, -scroll, f.view};
        EXPECT_EQ(follower.PictureAt(QPointF(f.view.width(), f.view.height()) / 2), centre) << f.what;
    }
}

// A zoom about the mouse keeps the picture point under it.
TEST(PictureGeometry, ScrollToKeepThePointUnderTheMouse)
{
    const PictureGeometry before{{4000, 3000}, 2.0, 1.5, {-300, -120}, {800, 600}};
    const QPointF anchor(250, 90);
    const QPointF point = before.PictureAt(anchor);
    for (double scale : {2.5, 8.0, 0.5}) {
        const QPoint scroll = ScrollToKeep(point, anchor, scale, before.ratio);
        const PictureGeometry after{before.picture, scale, before.ratio, -scroll, before.view};
        const QPointF under = after.PictureAt(anchor);
        // To the half logical pixel the scroll bars round to.
        EXPECT_NEAR(under.x(), point.x(), 0.5 * before.ratio / scale + 1e-9) << scale;
        EXPECT_NEAR(under.y(), point.y(), 0.5 * before.ratio / scale + 1e-9) << scale;
    }
}

// A scaled picture's size, and the window area that holds it: no column or row lost at a
// fractional scale factor, none added at a whole one.
TEST(PictureGeometry, SizesOfAScaledPicture)
{
    const struct {
        const char* what;
        QSize picture;
        double scale, ratio;
        QSize device, logical;
    } cases[] = {
        {"one to one", {512, 480}, 1.0, 1.0, {512, 480}, {512, 480}},
        {"scaled down, rounded to the nearest", {4000, 3000}, 0.1234, 1.0, {494, 370}, {494, 370}},
        {"factor 1.5: 1280 device pixels are 853 and a third logical ones", {1280, 720}, 1.0, 1.5, {1280, 720}, {854, 480}},
        {"factor 1.25, a whole number of logical pixels", {1280, 1000}, 1.0, 1.25, {1280, 1000}, {1024, 800}},
        {"factor 2, an odd size", {101, 99}, 1.0, 2.0, {101, 99}, {51, 50}},
        {"never below a pixel", {8000, 10}, 0.01, 1.0, {80, 1}, {80, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScaledSize(c.picture, c.scale), c.device) << c.what;
        EXPECT_EQ(LogicalSize(ScaledSize(c.picture, c.scale), c.ratio), c.logical) << c.what;
    }
}

// The fitting scale: the largest at which the picture's logical size lies within the room, on
// every screen density; a scale that is the fit however it was reached.
TEST(PictureGeometry, FitToARoom)
{
    for (double ratio : {1.0, 1.25, 1.5, 2.0}) {
        for (const QSize& picture : {QSize(4000, 3000), QSize(3000, 4000), QSize(8000, 2000), QSize(6000, 3375)}) {
            for (const QSize& room : {QSize(853, 479), QSize(677, 508), QSize(1366, 700), QSize(311, 1001)}) {
                const double fit = FitScale(picture, room, ratio);
                const QSize shown = LogicalSize(ScaledSize(picture, fit), ratio);
                EXPECT_TRUE(shown.width() <= room.width() && shown.height() <= room.height())
                    << ratio << " " << testing::PrintToString(picture) << " in " << testing::PrintToString(room);
                // One device pixel more along the limiting side no longer fits.
                const double larger = fit * (1.0 + 1.5 / std::min(ScaledSize(picture, fit).width(), ScaledSize(picture, fit).height()));
                const QSize more = LogicalSize(ScaledSize(picture, larger), ratio);
                EXPECT_FALSE(more.width() <= room.width() && more.height() <= room.height())
                    << ratio << " " << testing::PrintToString(picture) << " in " << testing::PrintToString(room);
            }
        }
    }
    EXPECT_EQ(FitScale({4000, 3000}, {0, 100}, 1.0), 0.0);
    const double fit = FitScale({4000, 3000}, {853, 640}, 1.5);
    EXPECT_TRUE(IsFitScale(fit / 1.25 * 1.25, fit)) << "reached by a zoom step and back";
    EXPECT_FALSE(IsFitScale(fit * 1.001, fit));
}

TEST(PictureGeometry, WhereAZoomStops)
{
    const struct {
        const char* what;
        double scale, factor, fit, target;
    } cases[] = {
        {"a step in", 0.2, 1.25, 0.2, 0.25},
        {"stops at one to one on the way in", 0.9, 1.25, 0.5, 1.0},
        {"stops at the fit on the way out", 0.6, 0.8, 0.5, 0.5},
        {"a wheel's many notches stop at one to one too", 0.3, 8.0, 0.3, 1.0},
        {"not below the whole picture", 0.5, 0.8, 0.5, 0.5},
        {"a picture smaller than its window: not below one to one", 1.0, 0.8, 3.0, 1.0},
        {"not above the largest", 100.0, 2.0, 0.5, 128.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(ZoomTarget(c.scale, c.factor, c.fit, 128.0), c.target) << c.what;
    }
}

TEST(PictureGeometry, ScrollBarsAndThePartShown)
{
    const QSize bars(15, 15);
    const struct {
        const char* what;
        QSize picture, room;
        ScrollRanges ranges;
    } cases[] = {
        {"fits: no bars", {800, 600}, {800, 600}, {{800, 600}, {0, 0}}},
        {"wider: a horizontal bar", {1000, 500}, {800, 600}, {{800, 585}, {200, 0}}},
        {"wider, and the bar takes the height it had to spare: both", {1000, 590}, {800, 600}, {{785, 585}, {215, 5}}},
        {"taller and wider", {2000, 1500}, {800, 600}, {{785, 585}, {1215, 915}}},
    };
    for (const auto& c : cases) {
        const ScrollRanges ranges = ScrollRangesFor(c.picture, c.room, bars);
        EXPECT_EQ(ranges.view, c.ranges.view) << c.what;
        EXPECT_EQ(ranges.maximum, c.ranges.maximum) << c.what;
    }
    EXPECT_EQ(PictureOffsetIn({400, 300}, {800, 600}, {0, 0}), QPoint(200, 150)) << "centred";
    EXPECT_EQ(PictureOffsetIn({2000, 300}, {800, 600}, {120, 0}), QPoint(-120, 150)) << "panned across, centred down";
    // At a scale factor of 1.5, a view of 785 x 585 logical pixels panned by 100 x 10.
    EXPECT_EQ(ScaledPartShown({-100, -10}, {785, 585}, 1.5, {3000, 2250}), QRect(150, 15, 1178, 878));
    EXPECT_EQ(ScaledPartShown({200, 150}, {800, 600}, 1.0, {400, 300}), QRect(0, 0, 400, 300)) << "all of a small one";
}

}  // namespace
