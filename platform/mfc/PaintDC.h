#pragma once
// Device contexts. A paint context draws into its window only while the window system paints that
// window; opened at any other time it draws nothing and asks for the window to be repainted, so
// the drawing happens at the next paint.

#include <memory>

#include "platform/mfc/MfcTypes.h"

class CWnd;
class QPainter;

class CDC {
public:
    CDC() = default;
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC GetSafeHdc() const;
    // Draws `hIcon` at the system's icon size with its top-left corner at (x, y).
    BOOL DrawIcon(int x, int y, HICON hIcon);
    BOOL DrawIcon(CPoint point, HICON hIcon) { return DrawIcon(point.x, point.y, hIcon); }

protected:
    std::unique_ptr<QPainter> m_painter;
};

class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;
};
