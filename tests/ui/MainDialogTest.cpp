// The main dialog as the user meets it: built from its template, ended by OK, Annulla, Enter and
// Escape, unmoved by resizing, and drawing its icon while minimised.

#include <QApplication>
#include <QPainter>

#include <gtest/gtest.h>

#include <map>

#include "res/MainDialog.h"
#include "tests/ui/DialogDriver.h"
#include "ui/ImageLabDlg.h"

namespace {

// Position and size go through one conversion with the host's own base units, so the result can be
// compared directly with a control's geometry().
QRect TemplateRect(const DialogItemDesc& item, DialogBaseUnits units)
{
    const PixelRect r = DialogUnitsToPixels(item.x, item.y, item.cx, item.cy, units);
    return {r.x, r.y, r.width, r.height};
}

TEST(MainDialog, ControlsStandWhereTheTemplatePutsThem)
{
    CImageLabDlg dlg;
    RunDialog(dlg, [](DialogHost& host) {
        const DialogTemplateDesc& desc = MainDialogTemplate();
        const DialogBaseUnits units = host.BaseUnits();
        EXPECT_EQ(host.windowTitle(), "Morvane");
        EXPECT_EQ(host.font().pointSize(), 8);
        // Only the width and height of this rectangle are used: the template's size converted to
        // pixels must be the size of the host widget.
        const PixelRect client = DialogUnitsToPixels(0, 0, desc.cx, desc.cy, units);
        EXPECT_EQ(host.size(), QSize(client.width, client.height));
        for (std::size_t i = 0; i < desc.nItems; ++i) {
            const DialogItemDesc& item = desc.pItems[i];
            const QWidget* control = host.findChild<QWidget*>(QStringLiteral("control%1").arg(item.nID));
            // A fatal assertion here leaves only the lambda. RunDialog then ends the dialog if it
            // is still visible, so DoModal returns and the failure is reported.
            ASSERT_NE(control, nullptr) << item.nID;
            EXPECT_EQ(control->geometry(), TemplateRect(item, units)) << item.nID;
            // The text is read as a Qt property so that one line serves controls of different
            // classes. A widget without a "text" property gives an empty string, so its template
            // text must be empty too.
            EXPECT_EQ(control->property("text").toString(), QString::fromUtf8(item.lpszText)) << item.nID;
        }
        EXPECT_EQ(host.findChild<QWidget*>("control1001"), nullptr);
        EXPECT_TRUE(Button(host, IDOK)->isDefault());
        EXPECT_EQ(ListBox(host, IDC_FILTER_LIST)->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        // No window menu, hence no close, minimise or maximise button; a taskbar entry of its own.
        const Qt::WindowFlags flags = host.windowFlags();
        EXPECT_FALSE(flags & (Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowMaximizeButtonHint));
        EXPECT_TRUE(flags & Qt::WindowTitleHint);
        // The mask is needed because Qt::Dialog contains the Qt::Window bit: testing that bit
        // alone would also pass for a dialog-type window.
        EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Window);
    });
}

TEST(MainDialog, TabOrderIsTemplateOrderStartingAtOk)
{
    CImageLabDlg dlg;
    RunDialog(dlg, [](DialogHost& host) {
        const DialogTemplateDesc& desc = MainDialogTemplate();
        ASSERT_EQ(host.focusWidget(), Button(host, IDOK));
        QWidget* current = Button(host, IDOK);
        // The walk takes one step more than there are items after the first, and the modulo brings
        // the expectation back to the start: with 3 items, steps 1, 2 and 3 expect items 1, 2 and
        // 0. The last step thus proves that the chain closes on OK.
        for (std::size_t i = 1; i <= desc.nItems; ++i) {
            // The focus chain also holds widgets that never take the focus. They are passed over
            // here, as the Tab key passes over them.
            current = current->nextInFocusChain();
            while (current->focusPolicy() == Qt::NoFocus) current = current->nextInFocusChain();
            const UINT expected = desc.pItems[i % desc.nItems].nID;
            EXPECT_EQ(current->objectName(), QStringLiteral("control%1").arg(expected)) << "step " << i;
        }
    });
}

TEST(MainDialog, OkAnnullaEnterAndEscapeEndTheDialog)
{
    // Each row's act is handed to RunDialog as its steps, and the result is what DoModal must
    // return. If an act failed to end the dialog, the driver would end it with kEndedByDriver and
    // the comparison would fail.
    struct Case { const char* how; std::function<void(DialogHost&)> act; INT_PTR result; };
    const Case cases[] = {
        {"click OK", [](DialogHost& host) { Click(host, IDOK); }, IDOK},
        {"click Annulla", [](DialogHost& host) { Click(host, IDCANCEL); }, IDCANCEL},
        {"Escape", [](DialogHost& host) { QTest::keyClick(host.focusWidget(), Qt::Key_Escape); }, IDCANCEL},
        {"Enter on OK", [](DialogHost& host) { QTest::keyClick(Button(host, IDOK), Qt::Key_Return); }, IDOK},
        // Enter in the list box presses the default button, OK.
        {"Enter in the list",
         [](DialogHost& host) {
             ListBox(host, IDC_FILTER_LIST)->setFocus();
             QTest::keyClick(ListBox(host, IDC_FILTER_LIST), Qt::Key_Return);
         },
         IDOK},
        {"closing the window", [](DialogHost& host) { host.close(); }, IDCANCEL},
    };
    for (const Case& c : cases) {
        // Each way of ending gets a dialog of its own, and the null handle afterwards shows that
        // the run left no window attached to it.
        CImageLabDlg dlg;
        EXPECT_EQ(RunDialog(dlg, c.act), c.result) << c.how;
        EXPECT_EQ(dlg.GetSafeHwnd(), nullptr) << c.how;
    }
}

TEST(MainDialog, ProcessaAndListSelectionDoNothing)
{
    RecordingPresenter boxes;
    CImageLabDlg dlg;
    const INT_PTR result = RunDialog(dlg, [&dlg](DialogHost& host) {
        const int windowsBefore = QApplication::topLevelWidgets().size();
        Click(host, IDC_PROCESS);
        dlg.FilterList().AddString("Decoder");
        dlg.FilterList().AddString("Splitter");
        QListWidget* list = ListBox(host, IDC_FILTER_LIST);
        // The click goes to the viewport because visualItemRect gives its rectangle in viewport
        // coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        EXPECT_EQ(list->currentRow(), 1);
        EXPECT_TRUE(host.isVisible());
        EXPECT_EQ(QApplication::topLevelWidgets().size(), windowsBefore);
        EXPECT_EQ(dlg.FilterList().GetCount(), 2);
    });
    // The driver had to end the run, so neither the button nor the selection closed the dialog.
    EXPECT_EQ(result, kEndedByDriver);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST(MainDialog, ResizingLeavesEveryControlInPlace)
{
    CImageLabDlg dlg;
    RunDialog(dlg, [](DialogHost& host) {
        std::map<QString, QRect> before;
        // Only direct children are compared, since the inner parts of a list box may move with its
        // contents. The map is keyed by object name, so children sharing a name would share one
        // entry.
        for (QWidget* child : host.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            before[child->objectName()] = child->geometry();
        }
        for (const QSize size : {host.size() * 2, QSize(120, 60)}) {
            host.resize(size);
            // Checked first because a minimum size would hold the resize back, and the geometry
            // checks below would then prove nothing about the smaller size.
            EXPECT_EQ(host.size(), size);
            for (QWidget* child : host.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                EXPECT_EQ(child->geometry(), before[child->objectName()]) << child->objectName().toStdString();
            }
        }
    });
}

TEST(MainDialog, CarriesTheProgramsIconAndOffersItForDragging)
{
    CImageLabDlg dlg;
    RunDialog(dlg, [&dlg](DialogHost& host) {
        const HICON icon = AfxGetApp()->LoadIcon(IDR_MAINFRAME);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(dlg.GetIcon(TRUE), icon);
        EXPECT_EQ(dlg.GetIcon(FALSE), icon);
        EXPECT_EQ(host.windowIcon().availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {48, 48}}));
        EXPECT_EQ(dlg.SendMessage(WM_QUERYDRAGICON), reinterpret_cast<LRESULT>(icon));
    });
}

// Minimised, the dialog erases its client area and draws the 32-pixel icon centred in it, the
// origin rounded toward zero: at x = 2 in a 36-pixel-wide area.
TEST(MainDialog, MinimisedDialogDrawsItsIconCentred)
{
    CImageLabDlg dlg;
    RunDialog(dlg, [](DialogHost& host) {
        // With the 32-pixel icon the origin is (36 - 31) / 2 = 2.5, cut to 2, and (40 - 31) / 2 =
        // 4.5, cut to 4. These are the coordinates drawn below.
        host.resize(36, 40);
        host.setWindowState(host.windowState() | Qt::WindowMinimized);
        ASSERT_TRUE(host.isMinimized());
        // Only the dialog's own painting: a minimised window shows none of its controls.
        QImage drawn(host.size(), QImage::Format_RGB32);
        // A new QImage holds undefined pixels. Black gives a known ground, so that client area the
        // dialog failed to erase shows up as a difference.
        drawn.fill(Qt::black);
        host.render(&drawn, QPoint(), QRegion(), QWidget::DrawWindowBackground);

        QImage expected(drawn.size(), QImage::Format_RGB32);
        {
            // The inner block ends the painter before the image it draws on is compared.
            QPainter painter(&expected);
            painter.fillRect(expected.rect(), host.palette().window());
            painter.drawPixmap(2, 4, host.windowIcon().pixmap(32, 32));
        }
        EXPECT_EQ(drawn, expected);

        // Clears the minimised bit alone and keeps the other state bits. The same rendering must
        // now differ, which ties the icon to the minimised state.
        host.setWindowState(host.windowState() & ~Qt::WindowMinimized);
        QImage normal(host.size(), QImage::Format_RGB32);
        normal.fill(Qt::black);
        host.render(&normal, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        EXPECT_NE(normal, expected);
    });
}

}  // namespace
