// The layout of the dialog and the two picture windows, on the screens users have: every screen,
// scale factor, panel and picture shape of the table keeps the dialog clear, both windows whole on
// the screen and apart, and each picture whole, at its size when it fits, else as large as the
// room allows. Geometry only: no display.

#include "platform/cv/windows/WindowLayout.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/cv/windows/PictureGeometry.h"
#include "support/GeometryPrinting.h"

namespace {

// openbox's frame: a title bar and a thin border.
const QMargins kFrame(1, 22, 1, 1);

// `rect` widened by the layout's gap on every side: what a window must stay out of.
QRect WithGap(const QRect& rect)
{
    return rect.adjusted(-kLayoutGap, -kLayoutGap, kLayoutGap, kLayoutGap);
}

// Whether `frame` keeps the rules against the other window and the dialog.
bool Keeps(const QRect& frame, const QRect& other, const LayoutScreen& screen)
{
    return screen.available.contains(frame) && !frame.intersects(screen.dialog) && !frame.intersects(other) &&
           !frame.intersects(WithGap(screen.dialog)) && !frame.intersects(WithGap(other));
}

std::string Describe(const LayoutScreen& screen, const QSize& picture, const PictureLayout& layout)
{
    std::ostringstream out;
    out << "work area " << testing::PrintToString(screen.available) << " at ratio " << screen.ratio << ", dialog "
        << testing::PrintToString(screen.dialog) << ", picture " << testing::PrintToString(picture) << ": windows "
        << testing::PrintToString(layout.windows[0].frame) << " and " << testing::PrintToString(layout.windows[1].frame)
        << ", scale " << layout.windows[0].scale;
    return out.str();
}

// The rules, for one screen and one picture shown in both windows. `roomy`: a screen with room for
// two useful pictures beside the dialog, where every rule must hold; on the others the dialog must
// stay whole and clear, and both windows on the screen.
void ExpectRulesHold(const LayoutScreen& screen, const QSize& picture, bool roomy, bool small = false)
{
    const PictureLayout layout = LayOutPictures(screen, picture);
    const std::string what = Describe(screen, picture, layout);
    if (roomy) {
        EXPECT_TRUE(layout.apart) << what;
    }
    bool canGrow[2] = {false, false};
    for (int i = 0; i < 2; ++i) {
        const PictureWindowPlace& window = layout.windows[i];
        const QRect& other = layout.windows[1 - i].frame;
        EXPECT_TRUE(screen.available.contains(window.frame)) << "window " << i << ", " << what;
        EXPECT_FALSE(window.frame.intersects(WithGap(screen.dialog))) << "window " << i << ", " << what;
        // The whole picture, at its scale, is the window's area: aspect kept, nothing cut.
        EXPECT_EQ(ClientOf(window.frame, screen.frame).size(), LogicalSize(ScaledSize(picture, window.scale), screen.ratio))
            << what;
        EXPECT_LE(window.scale, 1.0) << "never enlarged, " << what;
        if (small) {
            EXPECT_EQ(window.scale, 1.0) << "a picture that fits is shown at its size, " << what;
        }
        if (!layout.apart) continue;
        EXPECT_TRUE(Keeps(window.frame, other, screen)) << "window " << i << ", " << what;
        if (window.scale == 1.0) continue;
        // As large as the room allows: a little larger (2 %, and 2 pixels at least), from whichever
        // corner it grows, one of the two breaks a rule.
        const QSize client = ClientOf(window.frame, screen.frame).size();
        const double larger = std::max(1.02, (std::min(client.width(), client.height()) + 2.0) /
                                                 std::min(client.width(), client.height()));
        const QSize grown = LogicalSize(ScaledSize(picture, window.scale * larger), screen.ratio).grownBy(screen.frame);
        const QRect f = window.frame;
        for (const QRect& wider : {QRect(f.topLeft(), grown), QRect(QPoint(f.right() + 1 - grown.width(), f.top()), grown),
                                   QRect(QPoint(f.left(), f.bottom() + 1 - grown.height()), grown),
                                   QRect(QPoint(f.right() + 1 - grown.width(), f.bottom() + 1 - grown.height()), grown)}) {
            canGrow[i] = canGrow[i] || Keeps(wider, other, screen);
        }
    }
    // One scale for both: the one with less room sets it.
    EXPECT_FALSE(canGrow[0] && canGrow[1]) << "both windows could grow, " << what;
    if (layout.apart) {
        EXPECT_EQ(layout.windows[0].scale, layout.windows[1].scale) << "pictures of one size, one scale: " << what;
    } else {
        // The second over part of the first, never over all of it.
        EXPECT_FALSE(layout.windows[1].frame.contains(layout.windows[0].frame)) << what;
    }
}

TEST(WindowLayout, EveryScreenAndPictureOfTheTableKeepsTheRules)
{
    const QSize screens[] = {{1024, 600}, {1280, 800}, {1366, 768}, {1920, 1080}, {2560, 1440}, {3840, 2160}};
    const double factors[] = {1.0, 1.5, 2.0};
    // Panels: none, one at the bottom (a taskbar), one at the top and a dock on the left.
    const QMargins panels[] = {{0, 0, 0, 0}, {0, 0, 0, 40}, {64, 28, 0, 0}};
    const struct {
        const char* shape;
        QSize size;
    } pictures[] = {
        {"small", {512, 480}},       {"4:3", {4000, 3000}},      {"3:4", {3000, 4000}},
        {"16:9", {6000, 3375}},      {"4:1", {8000, 2000}},      {"1:4", {2000, 8000}},
    };
    // The dialog at its size with the usual fonts, and with a large font.
    const QSize dialogs[] = {{482, 150}, {642, 200}};
    for (const QSize& physical : screens) {
        for (double factor : factors) {
            const QSize logical(static_cast<int>(physical.width() / factor), static_cast<int>(physical.height() / factor));
            for (const QMargins& panel : panels) {
                for (const QSize& dialogSize : dialogs) {
                    LayoutScreen screen;
                    screen.available = QRect(QPoint(0, 0), logical).marginsRemoved(panel);
                    // Where the dialog opens: the work area's top-left corner.
                    screen.dialog = QRect(screen.available.topLeft(), dialogSize);
                    screen.frame = kFrame;
                    screen.ratio = factor;
                    // From 1280 x 720 logical pixels up (1920 x 1080 at 1.5, 2560 x 1440 at 2), with a
                    // panel, every rule holds; below, they may give way.
                    const bool roomy = logical.width() >= 1280 && logical.height() >= 720;
                    for (const auto& picture : pictures) {
                        const bool small = picture.size == QSize(512, 480) && logical.width() >= 1366 &&
                                           logical.height() >= 768;
                        SCOPED_TRACE(picture.shape);
                        ExpectRulesHold(screen, picture.size, roomy, small);
                    }
                }
            }
        }
    }
}

// The user moved the dialog: the windows are laid out around it where it is.
TEST(WindowLayout, ADialogMovedByTheUserIsLaidOutAround)
{
    for (const QPoint& at : {QPoint(700, 400), QPoint(1400, 900), QPoint(0, 900), QPoint(1400, 0)}) {
        LayoutScreen screen{QRect(0, 0, 1920, 1050), QRect(at, QSize(482, 150)), kFrame, 1.0};
        for (const QSize& picture : {QSize(4000, 3000), QSize(3000, 4000), QSize(8000, 2000)}) {
            ExpectRulesHold(screen, picture, true);
        }
    }
}

// Small pictures go right of the dialog, side by side and level with it, as they always have.
TEST(WindowLayout, SmallPicturesBesideTheDialog)
{
    const LayoutScreen screen{QRect(0, 0, 1920, 1080), QRect(0, 0, 482, 150), kFrame, 1.0};
    const PictureLayout layout = LayOutPictures(screen, QSize(512, 480));
    EXPECT_EQ(layout.windows[0].frame, QRect(490, 0, 514, 503));
    EXPECT_EQ(layout.windows[1].frame, QRect(1012, 0, 514, 503));
}

// The old result keeps its own size until the next operation: it is fitted to its own room.
TEST(WindowLayout, ASecondPictureOfAnotherSizeKeepsTheRules)
{
    const LayoutScreen screen{QRect(0, 0, 1366, 768), QRect(0, 0, 482, 150), kFrame, 1.0};
    const PictureLayout layout = LayOutPictures(screen, QSize(3000, 4000), QSize(4000, 3000));
    ASSERT_TRUE(layout.apart);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(Keeps(layout.windows[i].frame, layout.windows[1 - i].frame, screen)) << i;
    }
    EXPECT_EQ(ClientOf(layout.windows[1].frame, kFrame).size(), ScaledSize(QSize(4000, 3000), layout.windows[1].scale));
}

// A screen with no room for two useful pictures beside the dialog (a 1024 x 600 netbook at a scale
// factor of 1.5, with a dock and a panel, and a tall narrow picture): the dialog stays whole and
// uncovered, the first picture takes the largest room alone, and the second goes over the far end
// of it.
TEST(WindowLayout, WithoutRoomTheDialogThenTheFirstPictureStayInSight)
{
    const LayoutScreen screen{QRect(64, 28, 618, 372), QRect(64, 28, 482, 150), kFrame, 1.5};
    const QSize picture(2000, 8000);
    const PictureLayout layout = LayOutPictures(screen, picture);
    const QRect& first = layout.windows[0].frame;
    const QRect& second = layout.windows[1].frame;
    const std::string what = Describe(screen, picture, layout);
    EXPECT_FALSE(layout.apart) << what;
    for (const QRect& window : {first, second}) {
        EXPECT_FALSE(window.intersects(WithGap(screen.dialog))) << what;
        EXPECT_TRUE(screen.available.contains(window)) << what;
    }
    // The column right of the dialog, 128 x 372: the first picture its whole height, the second
    // against its right edge. Shared out, each would have had 60 of its width.
    EXPECT_EQ(first, QRect(554, 28, 90, 372)) << what;
    EXPECT_EQ(second, QRect(592, 28, 90, 372)) << what;
}

}  // namespace
