// Where an image window first appears: beside the dialog, clear of the other windows, inside the
// screen. Geometry only: no display.

#include "platform/cv/windows/WindowPlacement.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/GeometryPrinting.h"

namespace {

TEST(WindowPlacement, BesideTheDialogWhereTheScreenHasRoom)
{
    const QRect screen(0, 0, 1920, 1080);
    const QRect dialog(760, 390, 400, 300);  // in the middle
    const struct {
        const char* what;
        QRect dialog;
        QSize size;
        QVector<QRect> taken;
        QPoint expected;
    } cases[] = {
        {"right, level with the dialog", dialog, {300, 200}, {}, {1168, 390}},
        {"right, raised to fit the screen's bottom", dialog, {700, 1000}, {}, {1168, 80}},
        {"left when the right has no room", QRect(1400, 390, 400, 300), {600, 200}, {}, {792, 390}},
        {"below, moved left to fit the screen", dialog, {1200, 300}, {}, {720, 698}},
        {"below when neither side has room", QRect(1400, 100, 400, 300), {1500, 300}, {}, {420, 408}},
        {"above when below has no room either", QRect(200, 700, 1500, 300), {1200, 500}, {}, {200, 192}},
        {"right, past a window already there", dialog, {300, 200}, {QRect(1168, 390, 300, 200)}, {1168, 598}},
        {"left when the right is full", dialog, {700, 400}, {QRect(1168, 0, 752, 1080)}, {52, 390}},
        {"the roomiest side when there is no free place, inside the screen", dialog, {1000, 900}, {},
         {920, 180}},
        {"larger than the screen: its top-left corner stays on it", dialog, {2500, 1500}, {}, {0, 0}},
    };
    for (const auto& c : cases) {
        const QPoint at = PlaceBeside(c.dialog, c.size, screen, c.taken);
        EXPECT_EQ(at, c.expected) << c.what;
        const QRect placed(at, c.size);
        if (c.size.width() <= 1920 && c.size.height() <= 1080) {
            EXPECT_TRUE(screen.contains(placed)) << c.what;
        }
    }
}

TEST(WindowPlacement, AFreePlaceCoversNeitherTheDialogNorAnotherWindow)
{
    const QRect screen(0, 24, 1920, 1056);  // a panel at the top
    const QRect dialog(700, 400, 500, 320);
    QVector<QRect> taken;
    for (int i = 0; i < 6; ++i) {
        const QSize size(420, 260);
        const QRect placed(PlaceBeside(dialog, size, screen, taken), size);
        EXPECT_TRUE(screen.contains(placed)) << i;
        EXPECT_FALSE(placed.intersects(dialog)) << i;
        for (const QRect& other : taken) EXPECT_FALSE(placed.intersects(other)) << i;
        taken << placed;
    }
}

// No side of the dialog has room (a large picture, or a scale factor of 2 on a small screen): the
// window goes where it hides the fewest of the dialog's controls, and of those the least of them.
TEST(WindowPlacement, WithoutRoomBesideTheDialogItHidesTheLeastOfItsControls)
{
    const QRect screen(0, 0, 1000, 600);
    const QRect dialog(300, 200, 400, 200);
    const QRect open(310, 210, 100, 30);
    const QRect list(310, 250, 200, 140);
    const QRect ok(590, 210, 100, 30);
    const QRect cancel(590, 250, 100, 30);
    const struct {
        const char* what;
        QSize size;
        QVector<QRect> controls;
        int hidden;          // the fewest controls a place inside the screen can hide
        QVector<QRect> kept;  // controls that stay whole
    } cases[] = {
        // Every side has 300 or 200 pixels: 350 x 250 fits none. Its bottom-right corner on the
        // screen's covers only the dialog's empty corner.
        {"an empty corner of the dialog", {350, 250}, {open, list, ok, cancel}, 0, {open, list, ok, cancel}},
        // Taller than the screen's room above and below the dialog: it covers the dialog's whole
        // height over its width, and so the button column on the right or the two controls on the
        // left.
        {"one control must go", {350, 420}, {open, list, ok}, 1, {open, list}},
        // Two on either side: those of which it hides less (40 pixels of two buttons, not of a
        // button and the list).
        {"two controls must go", {350, 420}, {open, list, ok, cancel}, 2, {open, list}},
        {"no controls known: beside it as before", {350, 250}, {}, 0, {}},
    };
    for (const auto& c : cases) {
        const QRect placed(PlaceBeside(dialog, c.size, screen, {}, c.controls), c.size);
        EXPECT_TRUE(screen.contains(placed)) << c.what;
        const int hidden = static_cast<int>(
            std::count_if(c.controls.begin(), c.controls.end(), [&](const QRect& r) { return r.intersects(placed); }));
        EXPECT_EQ(hidden, c.hidden) << c.what << " at " << testing::PrintToString(placed.topLeft());
        for (const QRect& control : c.kept) EXPECT_FALSE(control.intersects(placed)) << c.what;
    }
}

}  // namespace
