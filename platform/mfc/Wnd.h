#pragma once
// A window as the system sees it: a message target bound to one widget. The widget belongs to the
// widget tree (a dialog owns its controls); a CWnd only refers to it, and forgets it when the
// widget goes, so a control object never points at a destroyed control.

#include <QPointer>

#include "platform/mfc/CmdTarget.h"
#include "platform/win/CString.h"

#include <QWidget>

class CWnd : public CCmdTarget {
public:
    CWnd() = default;
    ~CWnd() override;

    HWND GetSafeHwnd() const;
    // Binds this object to the window `hWnd` (null unbinds). Returns false when already bound.
    BOOL Attach(HWND hWnd);
    HWND Detach();

    // Delivers a message to this window at once, through its message map, and returns the result.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Queues a message for this window; the event loop delivers it after what is queued already.
    // A message for a window that is gone by then is dropped. False when the window does not exist.
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Paints what is out of date at once. A window shown a moment ago is put on the screen by the
    // window system some time later: this waits for that (a few seconds at most), so that a long
    // command started right after a show leaves a painted window, not an empty frame.
    void UpdateWindow();
    // Lets files dropped from a file manager arrive as WM_DROPFILES (see DropFiles.h).
    void DragAcceptFiles(BOOL bAccept = TRUE);

    BOOL IsIconic() const;
    void GetClientRect(CRect* rect) const;
    // Sets the big (title bar, task switcher) or small window icon; returns the one it replaces.
    HICON SetIcon(HICON hIcon, BOOL bBigIcon);
    HICON GetIcon(BOOL bBigIcon) const;
    // The control with `id` among this window's children, or null.
    CWnd* GetDlgItem(int id) const;
    DWORD GetStyle() const;
    int GetDlgCtrlID() const;
    CString GetWindowText() const;

    // The layer's own access to the widget behind the window; null when unbound.
    QWidget* GetWidget() const { return m_widget.data(); }
    // True while the window system is painting the window; only then does a paint context draw.
    bool IsPaintingNow() const { return m_bPaintingNow; }
    void SetPaintingNow(bool painting) { m_bPaintingNow = painting; }

    static CWnd* FromHandle(HWND hWnd);

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Dispatches through the message map; false when no entry took the message.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // What the window system does with a message that no map handles.
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // DefWindowProc for the message being handled now.
    LRESULT Default();

    void OnPaint();

    void BindWidget(QWidget* widget);

private:
    QPointer<QWidget> m_widget;
    HICON m_hIconBig = nullptr;
    HICON m_hIconSmall = nullptr;
    bool m_bPaintingNow = false;
    UINT m_nCurrentMessage = 0;
    WPARAM m_nCurrentWParam = 0;
    LPARAM m_nCurrentLParam = 0;
};
