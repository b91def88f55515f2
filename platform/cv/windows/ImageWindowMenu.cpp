/*
 * Builds the actions of an image window from a table of texts, keys and handlers, and gives each
 * to the window, either in its menu or as a key alone. Handlers get the window as an argument and
 * run inside a wrapper that drops exceptions. The last action is a switch handed to the following
 * object, which outlives this call and so must outlive the action's use of it.
 */
#include "platform/cv/windows/ImageWindowMenu.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>

#include <functional>

#include "platform/cv/windows/ImageWindow.h"
#include "platform/cv/windows/PictureSaveBox.h"
#include "platform/cv/windows/WindowFollowing.h"

namespace {

struct Entry {
    const char* text;  // UTF-8
    QList<QKeySequence> keys;
    bool inMenu;
    std::function<void(ImageWindow*)> run;
};

// A menu entry or key is a click handler of its own: nothing it meets goes further.
void RunGuarded(const std::function<void(ImageWindow*)>& run, ImageWindow* window)
{
    try {
        run(window);
    } catch (...) {
    }
}

QList<Entry> Entries()
{
    using K = QKeySequence;
    return {
        {"Salva immagine...", {K(Qt::CTRL | Qt::Key_S)}, true,
         [](ImageWindow* w) { SavePictureWithBox(w, w->Picture(), w->Name()); }},
        {"Copia immagine", {K(Qt::CTRL | Qt::Key_C)}, true,
         [](ImageWindow* w) {
             // Without this check an empty window would replace what the clipboard holds with
             // nothing.
             if (!w->Picture().isNull()) QGuiApplication::clipboard()->setImage(w->Picture());
         }},
        {"Dimensione reale", {K(Qt::CTRL | Qt::Key_1)}, true, [](ImageWindow* w) { w->ShowActualSize(); }},
        {"Adatta alla finestra", {K(Qt::CTRL | Qt::Key_0)}, true, [](ImageWindow* w) { w->FitToWindow(); }},
        // Ctrl+plus is Ctrl+Shift+= on many keyboards; Ctrl+= is what users press for it there.
        {"Ingrandisci", {K(Qt::CTRL | Qt::Key_Plus), K(Qt::CTRL | Qt::Key_Equal)}, false,
         [](ImageWindow* w) { w->ZoomIn(); }},
        {"Riduci", {K(Qt::CTRL | Qt::Key_Minus)}, false, [](ImageWindow* w) { w->ZoomOut(); }},
    };
}

}  // namespace

void AddImageWindowMenu(ImageWindow* window, WindowFollowing* following)
{
    for (const Entry& entry : Entries()) {
        auto* action = new QAction(QString::fromUtf8(entry.text), window);
        action->setShortcuts(entry.keys);
        // The keys act only in the active window, so several open windows can each own the same
        // Ctrl+S without ambiguity.
        action->setShortcutContext(Qt::WindowShortcut);
        // The table is a temporary that ends with the loop, hence the handler's own copy of `run`.
        // The window as context object ends the connection when it is destroyed.
        QObject::connect(action, &QAction::triggered, window,
                         [run = entry.run, window] { RunGuarded(run, window); });
        if (entry.inMenu) {
            window->AddMenuAction(action);
        } else {
            // Qt serves an action's shortcut only once a widget holds the action.
            window->addAction(action);
        }
    }
    if (!following) return;
    auto* separator = new QAction(window);
    separator->setSeparator(true);
    window->AddMenuAction(separator);
    auto* follow = new QAction(QString::fromUtf8("Sincronizza le finestre"), window);
    follow->setCheckable(true);
    // `toggled` also fires when code changes the check mark, so SetEnabled hears of that as well
    // as of a click.
    QObject::connect(follow, &QAction::toggled, window, [following, window](bool on) {
        RunGuarded([following, on](ImageWindow* w) { following->SetEnabled(on, w); }, window);
    });
    following->Add(window, follow);
    window->AddMenuAction(follow);
}
