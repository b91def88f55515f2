/*
 * Reads from Qt's live widgets and screens the rectangles and margins that placing a window needs.
 * Each function answers from the state at the time of the call and keeps nothing, so an answer
 * goes stale once a window moves. All of it touches widgets, so it belongs on the GUI thread.
 */
#include "platform/cv/windows/WindowSurroundings.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>

namespace {

bool IsWorkingDialog(const QWidget* widget, const QWidget* except)
{
    if (!widget || widget == except || !widget->isWindow() || !widget->isVisible()) return false;
    if (!qobject_cast<const QDialog*>(widget)) return false;
    return !qobject_cast<const QMessageBox*>(widget) && !qobject_cast<const QFileDialog*>(widget);
}

QMargins MarginsOf(const QWidget* window)
{
    const QRect frame = window->frameGeometry();
    const QRect area = window->geometry();
    // QRect's right() and bottom() are inclusive in both rectangles, so plain differences suffice:
    // a frame from x 100 to 507 around an area from 104 to 503 gives 4 left and 4 right.
    return {area.left() - frame.left(), area.top() - frame.top(), frame.right() - area.right(),
            frame.bottom() - area.bottom()};
}

}  // namespace

QWidget* FindWorkingDialog(const QWidget* except)
{
    QWidget* active = QApplication::activeWindow();
    if (IsWorkingDialog(active, except)) return active;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (IsWorkingDialog(widget, except)) return widget;
    }
    return nullptr;
}

QVector<QRect> ControlsOnScreen(const QWidget* dialog)
{
    QVector<QRect> controls;
    if (!dialog) return controls;
    // Direct children only: a group box counts once as a whole, not again for each widget in it.
    for (const QWidget* child : dialog->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() || !child->isVisible()) continue;
        controls << QRect(child->mapToGlobal(QPoint(0, 0)), child->size());
    }
    return controls;
}

QMargins FrameMargins(const QWidget* window, const QWidget* example)
{
    if (window && window->isVisible()) return MarginsOf(window);
    if (example && example->isVisible()) return MarginsOf(example);
    return {};
}

QRect AvailableArea(const QWidget* near)
{
    QScreen* screen = near ? near->screen() : nullptr;
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}
