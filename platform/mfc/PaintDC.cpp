/*
 * Wraps a QPainter whose presence decides what a context can do: the CPaintDC constructor makes it
 * only during a paint, and without it DrawIcon returns FALSE and GetSafeHdc null.
 */
#include "platform/mfc/PaintDC.h"

#include <QPainter>
#include <QWidget>

#include "platform/mfc/Icon.h"
#include "platform/mfc/Wnd.h"

// Defined here because destroying m_painter needs the complete QPainter type.
CDC::~CDC() = default;

HDC CDC::GetSafeHdc() const
{
    return reinterpret_cast<HDC>(m_painter.get());
}

BOOL CDC::DrawIcon(int x, int y, HICON hIcon)
{
    if (!m_painter || !hIcon) return FALSE;
    const int cx = GetSystemMetrics(SM_CXICON);
    const int cy = GetSystemMetrics(SM_CYICON);
    m_painter->drawPixmap(x, y, hIcon->icon.pixmap(cx, cy));
    return TRUE;
}

CPaintDC::CPaintDC(CWnd* pWnd)
{
    QWidget* widget = pWnd ? pWnd->GetWidget() : nullptr;
    if (!widget) return;
    if (!pWnd->IsPaintingNow()) {
        widget->update();
        return;
    }
    m_painter = std::make_unique<QPainter>(widget);
}

CPaintDC::~CPaintDC() = default;
