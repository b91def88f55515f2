#include "platform/mfc/Wnd.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QPainter>
#include <QThread>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <memory>

#include "platform/mfc/HandlerGuard.h"
#include "platform/mfc/DropFiles.h"
#include "platform/mfc/Icon.h"
#include "platform/mfc/QtText.h"
#include "platform/mfc/WidgetProperties.h"

namespace {

// Owns the stand-in CWnd of a widget that no object of the system is bound to; it goes with the
// widget, as the platform's temporary window objects go at the next idle time.
class TemporaryWnd final : public QObject {
public:
    explicit TemporaryWnd(QWidget* widget) : QObject(widget)
    {
        setObjectName(QStringLiteral("morvane.temporaryWnd"));
        m_wnd.Attach(mfc::HandleOf(widget));
    }
    CWnd* Wnd() { return &m_wnd; }

private:
    CWnd m_wnd;
};

}  // namespace

CWnd::~CWnd()
{
    Detach();
}

HWND CWnd::GetSafeHwnd() const
{
    return mfc::HandleOf(m_widget.data());
}

void CWnd::BindWidget(QWidget* widget)
{
    // Bound both ways, so that a message that finds the widget later (a posted one) reaches this
    // object rather than a stand-in.
    Detach();
    m_widget = widget;
    if (widget) widget->setProperty(mfc::kWndProperty, QVariant::fromValue(reinterpret_cast<quintptr>(this)));
}

BOOL CWnd::Attach(HWND hWnd)
{
    if (m_widget) return FALSE;
    QWidget* widget = mfc::WidgetOf(hWnd);
    m_widget = widget;
    if (widget) widget->setProperty(mfc::kWndProperty, QVariant::fromValue(reinterpret_cast<quintptr>(this)));
    return TRUE;
}

HWND CWnd::Detach()
{
    QWidget* widget = m_widget.data();
    if (widget && widget->property(mfc::kWndProperty).value<quintptr>() == reinterpret_cast<quintptr>(this)) {
        widget->setProperty(mfc::kWndProperty, QVariant());
    }
    m_widget = nullptr;
    return mfc::HandleOf(widget);
}

CWnd* CWnd::FromHandle(HWND hWnd)
{
    QWidget* widget = mfc::WidgetOf(hWnd);
    if (!widget) return nullptr;
    const QVariant bound = widget->property(mfc::kWndProperty);
    if (bound.isValid()) return reinterpret_cast<CWnd*>(bound.value<quintptr>());
    auto* temporary = widget->findChild<TemporaryWnd*>(QStringLiteral("morvane.temporaryWnd"),
                                                       Qt::FindDirectChildrenOnly);
    if (!temporary) temporary = new TemporaryWnd(widget);
    return temporary->Wnd();
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return WindowProc(message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    QWidget* widget = m_widget.data();
    if (!widget) return FALSE;
    // Looked up again on delivery: the object bound to the window then is the one to receive it.
    QMetaObject::invokeMethod(
        widget,
        [widget, message, wParam, lParam] {
            AfxSendGuarded(FromHandle(mfc::HandleOf(widget)), message, wParam, lParam);
        },
        Qt::QueuedConnection);
    return TRUE;
}

void CWnd::UpdateWindow()
{
    QWidget* widget = m_widget.data();
    if (!widget || !widget->isVisible()) return;
    constexpr int kMappingLimitMs = 3000;
    QPointer<QWidget> alive(widget);
    QElapsedTimer waited;
    waited.start();
    while (alive && widget->window()->windowHandle() && !widget->window()->windowHandle()->isExposed() &&
           waited.elapsed() < kMappingLimitMs) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(5);
    }
    if (alive) widget->repaint();
}

void CWnd::DragAcceptFiles(BOOL bAccept)
{
    mfc::AcceptFileDrops(m_widget.data(), bAccept != FALSE);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const UINT outerMessage = m_nCurrentMessage;
    const WPARAM outerWParam = m_nCurrentWParam;
    const LPARAM outerLParam = m_nCurrentLParam;
    m_nCurrentMessage = message;
    m_nCurrentWParam = wParam;
    m_nCurrentLParam = lParam;
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    m_nCurrentMessage = outerMessage;
    m_nCurrentWParam = outerWParam;
    m_nCurrentLParam = outerLParam;
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam)) return FALSE;
        *result = 0;
        return TRUE;
    }
    const AFX_MSGMAP_ENTRY* entry = AfxFindMessageEntry(GetMessageMap(), message, 0, 0);
    if (!entry) return FALSE;
    *result = CallHandler(*entry, wParam, lParam);
    return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM)
{
    return OnCmdMsg(LOWORD(wParam), HIWORD(wParam));
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM)
{
    // A drop that no handler took is released here, so it never outlives its message.
    if (message == WM_DROPFILES) DragFinish(reinterpret_cast<HDROP>(wParam));
    // Qt paints the window and its controls by itself; only the erasing of the area behind a
    // minimised window's icon is left to do here.
    if (message == WM_ICONERASEBKGND && wParam && m_widget) {
        QPainter* painter = reinterpret_cast<QPainter*>(wParam);
        painter->fillRect(m_widget->rect(), m_widget->palette().window());
    }
    return 0;
}

LRESULT CWnd::Default()
{
    return DefWindowProc(m_nCurrentMessage, m_nCurrentWParam, m_nCurrentLParam);
}

void CWnd::OnPaint()
{
    Default();
}

BOOL CWnd::IsIconic() const
{
    return m_widget && m_widget->isMinimized();
}

void CWnd::GetClientRect(CRect* rect) const
{
    if (!rect) return;
    *rect = CRect{};
    if (!m_widget) return;
    rect->right = m_widget->width();
    rect->bottom = m_widget->height();
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon)
{
    HICON& slot = bBigIcon ? m_hIconBig : m_hIconSmall;
    HICON previous = slot;
    slot = hIcon;
    // Qt keeps one icon per window and picks the size it needs; the big one is the better source.
    HICON shown = m_hIconBig ? m_hIconBig : m_hIconSmall;
    if (m_widget) m_widget->setWindowIcon(shown ? IconOf(shown) : QIcon());
    return previous;
}

HICON CWnd::GetIcon(BOOL bBigIcon) const
{
    return bBigIcon ? m_hIconBig : m_hIconSmall;
}

CWnd* CWnd::GetDlgItem(int id) const
{
    if (!m_widget) return nullptr;
    const auto children = m_widget->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        const QVariant childId = child->property(mfc::kIdProperty);
        if (childId.isValid() && childId.toInt() == id) return FromHandle(mfc::HandleOf(child));
    }
    return nullptr;
}

DWORD CWnd::GetStyle() const
{
    return m_widget ? m_widget->property(mfc::kStyleProperty).toUInt() : 0;
}

int CWnd::GetDlgCtrlID() const
{
    return m_widget ? m_widget->property(mfc::kIdProperty).toInt() : 0;
}

CString CWnd::GetWindowText() const
{
    if (!m_widget) return CString();
    const QVariant text = m_widget->property("text");
    return FromQString(text.isValid() ? text.toString() : m_widget->windowTitle());
}
