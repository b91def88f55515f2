#pragma once
// The Qt window behind a CDialog: it builds the controls of a template and turns what happens to
// them into the messages the platform would send (WM_COMMAND with the control's notification,
// WM_PAINT); Escape and closing the window become IDCANCEL.

#include <QDialog>

#include "platform/mfc/DialogTemplate.h"

class CWnd;

class DialogHost final : public QDialog {
public:
    DialogHost(CWnd* owner, const DialogTemplateDesc& desc, QWidget* parent);

    DialogBaseUnits BaseUnits() const { return m_units; }
    // Gives the focus to the first visible, enabled control with WS_TABSTOP.
    void FocusFirstTabStop();
    // Shows the window at the top-left corner of the screen's work area (the template's place,
    // 0, 0, counted from the panels' edge, which the window system would not do by itself): the
    // picture windows it opens share the room right of it and below it.
    void ShowAtTopLeft();

protected:
    void paintEvent(QPaintEvent* event) override;
    void accept() override;
    void reject() override;

private:
    QWidget* CreateControl(const DialogItemDesc& item);
    void SendCommand(UINT id, UINT code, QWidget* control);

    CWnd* m_owner;
    DialogBaseUnits m_units{};
    QList<QWidget*> m_tabStops;
};
