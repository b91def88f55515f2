#pragma once
// Driving dialogs from inside their own modal runs, as a user would: the test's steps are queued
// before the run starts and execute in its loop; boxes opened by a step are answered by steps
// queued before it opens them.

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/mfc/Dialog.h"
#include "platform/mfc/DialogHost.h"
#include "platform/mfc/FileBox.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/MessageBox.h"
#include "support/MessageBoxRecorder.h"

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// The result DoModal gives when the steps left the dialog running and the driver ended it.
constexpr int kEndedByDriver = 4242;

// Runs `dlg` as the program runs its main dialog, as the application's main window. A run in
// which the steps cannot be taken (no dialog host, no modal loop, no window on the screen) fails
// the test: the steps hold its assertions, and a test whose steps were skipped would pass unseen.
inline INT_PTR RunDialog(CDialog& dlg, const std::function<void(DialogHost&)>& steps)
{
    if (CWinApp* app = AfxGetApp()) app->m_pMainWnd = &dlg;
    bool stepsRan = false;
    const char* notRun = "DoModal returned before its loop could run them";
    // Owns the queued call, so that a DoModal which returns without running its loop leaves no
    // call behind to run later on a dialog that is gone.
    QObject queue;
    QTimer::singleShot(0, &queue, [&dlg, &steps, &stepsRan, &notRun] {
        auto* host = dynamic_cast<DialogHost*>(dlg.GetWidget());
        if (!host) {
            notRun = "the dialog's modal run has no dialog host";
        } else if (!QTest::qWaitForWindowExposed(host)) {
            notRun = "the dialog never came on the screen";
        } else {
            // Keys go to the active window; without a window manager the dialog becomes active
            // only once it is on the screen.
            host->activateWindow();
            (void)QTest::qWaitForWindowActive(host);
            stepsRan = true;
            steps(*host);
        }
        if (dlg.GetWidget() && dlg.GetWidget()->isVisible()) dlg.EndDialog(kEndedByDriver);
    });
    const INT_PTR result = dlg.DoModal();
    if (!stepsRan) ADD_FAILURE() << "RunDialog: the test's steps did not run: " << notRun;
    return result;
}

inline QPushButton* Button(DialogHost& host, int id)
{
    return host.findChild<QPushButton*>(QStringLiteral("control%1").arg(id));
}

inline QListWidget* ListBox(DialogHost& host, int id)
{
    return host.findChild<QListWidget*>(QStringLiteral("control%1").arg(id));
}

inline void Click(DialogHost& host, int id)
{
    QTest::mouseClick(Button(host, id), Qt::LeftButton);
}

// The visible top-level window titled `title` (HighGUI's image windows carry their name), or null.
inline QWidget* TopLevelWindow(const QString& title)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->windowTitle() == title) return widget;
    }
    return nullptr;
}

// Queues `act` for the next file box: it runs inside the box's own modal run.
inline void AnswerNextFileBox(std::function<void(FileBox&)> act)
{
    QTimer::singleShot(0, [act] {
        if (auto* box = dynamic_cast<FileBox*>(QApplication::activeModalWidget())) act(*box);
    });
}

// The user types `typed` into the name field of the box and presses Enter.
inline void TypeIntoFileBox(FileBox& box, const QString& typed)
{
    auto* edit = box.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (QTest::qWaitForWindowExposed(&box)) {
        box.activateWindow();
        (void)QTest::qWaitForWindowActive(&box);
    }
    edit->setFocus();
    edit->setText(typed);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Queues the choice of `path` in the next file box ("" cancels it with Escape).
inline void ChooseInNextFileBox(const std::string& path)
{
    AnswerNextFileBox([path](FileBox& box) {
        if (path.empty()) {
            QTest::keyClick(&box, Qt::Key_Escape);
        } else {
            TypeIntoFileBox(box, QString::fromStdString(path));
        }
    });
}

// Runs `work` and accepts the first Qt message box that becomes modal meanwhile; its text, or
// empty when none came.
inline QString AcceptMessageBoxDuring(const std::function<void()>& work)
{
    QString text;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = dynamic_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            poll.stop();
            text = box->text();
            box->accept();
        }
    });
    poll.start();
    work();
    return text;
}

// The suite's one message-box recorder, under the name these tests know it by.
using RecordingPresenter = MessageBoxRecorder;
