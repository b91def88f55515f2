#include "platform/mfc/QtMessageBox.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QString>

#include <cstdio>

#include "platform/win/MessageBox.h"

namespace {

QMessageBox::Icon IconOf(UINT type)
{
    switch (type & 0xF0) {
    case MB_ICONINFORMATION: return QMessageBox::Information;
    case MB_ICONWARNING: return QMessageBox::Warning;
    default: return QMessageBox::NoIcon;
    }
}

// A real box on the user-interface thread. It is deliberately not application-modal: a box without
// owner leaves every other window of the program usable, so it runs its own local loop instead of
// QDialog::exec(), which would block input to all other windows.
class QtMessageBoxPresenter final : public MessageBoxPresenter {
public:
    int Present(HWND, LPCSTR text, LPCSTR caption, UINT type) override
    {
        if (!QApplication::instance()) {
            // The Qt application has already gone: the text must not be lost.
            std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
            return IDOK;
        }
        QMessageBox box;
        box.setWindowTitle(QString::fromLocal8Bit(caption ? caption : ""));
        box.setText(QString::fromLocal8Bit(text ? text : ""));
        box.setIcon(IconOf(type));
        box.setStandardButtons(QMessageBox::Ok);
        box.setWindowModality(Qt::NonModal);
        QEventLoop loop;
        QObject::connect(&box, &QMessageBox::finished, &loop, &QEventLoop::quit);
        box.show();
        box.raise();
        box.activateWindow();
        loop.exec();
        return IDOK;
    }
};

}  // namespace

void AfxInstallQtMessageBoxes()
{
    static QtMessageBoxPresenter presenter;  // lives to the end of the process, as boxes may
    SetMessageBoxPresenter(&presenter);
}
