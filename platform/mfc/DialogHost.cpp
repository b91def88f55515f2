/*
 * Builds a Qt dialog from a constant template and reports what the user does in it to the owning
 * CWnd. The constructor settles the font and base units first, because the client size and the
 * rectangle of each control are computed from them, then creates the controls in template order.
 * Clicks, list selections, accept, reject and repaints leave as messages through AfxSendGuarded,
 * so an exception thrown by a handler does not unwind into Qt's event code.
 */
#include "platform/mfc/DialogHost.h"

#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

#include "platform/mfc/HandlerGuard.h"
#include "platform/mfc/DialogFont.h"
#include "platform/mfc/QtText.h"
#include "platform/mfc/WidgetProperties.h"
#include "platform/mfc/WindowStyle.h"
#include "platform/mfc/Wnd.h"
#include "platform/win/MessageBox.h"

namespace {

constexpr DWORD kDisabled = 0x08000000;  // WS_DISABLED

// Window class names compare without regard to case. A null name counts as empty text, so it
// matches no wanted class and the item becomes a label.
bool IsClass(LPCSTR className, const char* wanted)
{
    return QString::fromLatin1(className ? className : "").compare(QLatin1String(wanted), Qt::CaseInsensitive) == 0;
}

QListWidget* CreateListBox(const DialogItemDesc& item, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without LBS_DISABLENOSCROLL the platform shows the bar only when the entries overflow.
    list->setVerticalScrollBarPolicy((item.dwStyle & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    if (!(item.dwStyle & WS_BORDER)) list->setFrameShape(QFrame::NoFrame);
    // The entries' tooltips carry what the control cuts off; they show also while the dialog is not
    // the active window (after a clip, the renderer's window is). Qt asks the window, not the control.
    parent->window()->setAttribute(Qt::WA_AlwaysShowToolTips);
    return list;
}

}  // namespace

DialogHost::DialogHost(CWnd* owner, const DialogTemplateDesc& desc, QWidget* parent)
    : QDialog(parent, WindowFlagsForStyle(desc.dwStyle, desc.dwExStyle)), m_owner(owner)
{
    setSizeGripEnabled(false);
    setWindowTitle(ToQString(desc.lpszCaption));
    setProperty(mfc::kIdProperty, desc.nID);
    setProperty(mfc::kStyleProperty, static_cast<uint>(desc.dwStyle));
    const QFont font = DialogFontFor(desc.font);
    setFont(font);
    // CreateControl reads m_units, so this must come before the loop below.
    m_units = BaseUnitsOf(font);
    const PixelRect client = DialogUnitsToPixels(desc.x, desc.y, desc.cx, desc.cy, m_units);
    resize(client.width, client.height);
    if (!IsResizableStyle(desc.dwStyle)) setFixedSize(client.width, client.height);

    QWidget* previous = nullptr;
    for (std::size_t index = 0; index < desc.nItems; ++index) {
        QWidget* control = CreateControl(desc.pItems[index]);
        // Each call links one pair only; made in order for A, B, C, the pairs (A,B) and (B,C) form
        // the whole chain.
        if (previous) setTabOrder(previous, control);
        previous = control;
    }
}

QWidget* DialogHost::CreateControl(const DialogItemDesc& item)
{
    QWidget* control = nullptr;
    if (IsClass(item.lpszClass, "BUTTON")) {
        auto* button = new QPushButton(ToQString(item.lpszText), this);
        // The button type is a number in the low bits, not a flag: a plain bit test for
        // BS_DEFPUSHBUTTON (1) would also accept BS_AUTOCHECKBOX (3).
        button->setDefault((item.dwStyle & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
        // The item is captured by value, so the handler does not depend on the reference passed to
        // this call.
        connect(button, &QPushButton::clicked, this, [this, item, button] { SendCommand(item.nID, BN_CLICKED, button); });
        control = button;
    } else if (IsClass(item.lpszClass, "LISTBOX")) {
        QListWidget* list = CreateListBox(item, this);
        if (item.dwStyle & LBS_NOTIFY) {
            // The control blocks its signals while the program changes it, so only the user's
            // choices arrive here, as the platform notifies them.
            connect(list, &QListWidget::currentRowChanged, this,
                    [this, item, list](int) { SendCommand(item.nID, LBN_SELCHANGE, list); });
        }
        control = list;
    } else {
        control = new QLabel(ToQString(item.lpszText), this);
    }
    control->setProperty(mfc::kIdProperty, item.nID);
    control->setProperty(mfc::kStyleProperty, static_cast<uint>(item.dwStyle));
    control->setObjectName(QStringLiteral("control%1").arg(item.nID));
    const PixelRect place = DialogUnitsToPixels(item.x, item.y, item.cx, item.cy, m_units);
    control->setGeometry(place.x, place.y, place.width, place.height);
    // Without WS_TABSTOP the Tab key skips the control, but a mouse click can still focus it.
    control->setFocusPolicy((item.dwStyle & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    if (item.dwStyle & WS_TABSTOP) m_tabStops.append(control);
    control->setEnabled(!(item.dwStyle & kDisabled));
    // A child hidden explicitly here stays hidden when the dialog is shown; the others appear
    // together with it.
    control->setVisible((item.dwStyle & WS_VISIBLE) != 0);
    return control;
}

void DialogHost::FocusFirstTabStop()
{
    for (QWidget* control : m_tabStops) {
        // isHidden, not isVisible: before the dialog is shown, isVisible is false for every child,
        // and no control would get the focus.
        if (!control->isHidden() && control->isEnabled()) {
            control->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void DialogHost::ShowAtTopLeft()
{
    // The frame's corner: a top-level widget is moved by its frame.
    if (QScreen* screen = QGuiApplication::primaryScreen()) move(screen->availableGeometry().topLeft());
    show();
    raise();
    activateWindow();
}

// The id travels in the low word and the notification in the high word: id 1001 (0x3E9) with
// LBN_SELCHANGE (1) gives 0x103E9. The second parameter is the widget's address, or null when
// accept or reject sends the command.
void DialogHost::SendCommand(UINT id, UINT code, QWidget* control)
{
    AfxSendGuarded(m_owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), static_cast<WORD>(code)),
                   reinterpret_cast<LPARAM>(control));
}

void DialogHost::paintEvent(QPaintEvent*)
{
    // The owner must not be null here. The flag covers just the WM_PAINT call, and since
    // AfxSendGuarded does not throw, it is cleared again even when the handler fails.
    m_owner->SetPaintingNow(true);
    AfxSendGuarded(m_owner, WM_PAINT);
    m_owner->SetPaintingNow(false);
}

// QDialog::accept is not called, so the window does not close by itself: ending the dialog is up
// to the owner's handling of IDOK. The same holds for reject and IDCANCEL.
void DialogHost::accept()
{
    SendCommand(IDOK, BN_CLICKED, nullptr);
}

void DialogHost::reject()
{
    SendCommand(IDCANCEL, BN_CLICKED, nullptr);
}
