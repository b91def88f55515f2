// Where an image window first appears on a real screen: beside the dialog that shows it, and
// where the user moved it afterwards, sized for each picture as before; at the size the user gave
// it once the user resized it.

#include "platform/cv/windows/WindowPlacement.h"
#include "tests/platform/cv/windows/WindowTestSupport.h"

namespace {

// The windows a dialog shows appear beside it.
class WindowBesideTheDialog : public WindowBesideADialog {
protected:
    void SetUp() override
    {
        WindowBesideADialog::SetUp();
        m_dialog.setGeometry(300, 200, 200, 150);
        Activate(&m_dialog);
    }
};

TEST_F(WindowBesideTheDialog, FirstShowPlacesItAndTheUsersPlaceIsKept)
{
    ASSERT_TRUE(cvShowImage("Immagine Originale", RandomImage(250, 100).get()));
    ImageWindow* original = WindowNamed("Immagine Originale");
    ASSERT_NE(original, nullptr);
    // Right of the dialog's frame, level with it, with the gap between them.
    EXPECT_EQ(original->frameGeometry().topLeft(), m_dialog.frameGeometry().topRight() + QPoint(9, 0));
    EXPECT_EQ(original->size(), QSize(250, 100));
    EXPECT_TRUE(m_dialog.isActiveWindow()) << "the dialog keeps the keyboard";

    ASSERT_TRUE(cvShowImage("Immagine Risultante", RandomImage(250, 100).get()));
    ImageWindow* result = WindowNamed("Immagine Risultante");
    ASSERT_NE(result, nullptr);
    EXPECT_FALSE(result->frameGeometry().intersects(m_dialog.frameGeometry()));
    EXPECT_FALSE(result->frameGeometry().intersects(original->frameGeometry()));
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(result->frameGeometry()));

    // The user moves it; later pictures, of any size, leave it there, the window taking each
    // picture's size.
    result->move(20, 30);
    for (const QSize size : {QSize(250, 100), QSize(120, 90), QSize(260, 110)}) {
        ASSERT_TRUE(cvShowImage("Immagine Risultante", RandomImage(size.width(), size.height()).get()));
        EXPECT_EQ(result->pos(), QPoint(20, 30));
        EXPECT_EQ(result->size(), size);
        EXPECT_EQ(result->Scale(), 1.0);
    }
    // Resized by the user, it keeps that size too, the next picture fitted into it.
    ResizeByHand(result, QSize(200, 150));
    ASSERT_TRUE(cvShowImage("Immagine Risultante", RandomImage(300, 100).get()));
    EXPECT_EQ(result->pos(), QPoint(20, 30));
    EXPECT_EQ(result->size(), QSize(200, 150));
    // The original, untouched, is laid out anew for a picture of another size.
    ASSERT_TRUE(cvShowImage("Immagine Originale", RandomImage(120, 90).get()));
    EXPECT_EQ(original->size(), QSize(120, 90));
    EXPECT_EQ(original->frameGeometry().topLeft(), m_dialog.frameGeometry().topRight() + QPoint(9, 0));
}

}  // namespace
