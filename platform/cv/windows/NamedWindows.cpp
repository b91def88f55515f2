#include "platform/cv/windows/NamedWindows.h"

#include <QApplication>
#include <QPointer>
#include <QThread>

#include <exception>
#include <map>
#include <memory>
#include <string>

#include "platform/cv/windows/ImageWindow.h"
#include "platform/cv/windows/ImageWindowMenu.h"
#include "platform/cv/windows/PictureCopy.h"
#include "platform/cv/windows/WindowFollowing.h"
#include "platform/cv/windows/WindowPlacement.h"
#include "platform/cv/windows/WindowSurroundings.h"

namespace {

// The windows by name. A window the user closed stays here, hidden and without its picture, so that
// it opens again where the user last had it; to the calls above it does not exist.
class WindowRegistry {
public:
    // The registry of the running Qt application, or null when the caller may not make windows:
    // there is no application, or this is not its thread.
    static WindowRegistry* Get();

    ImageWindow* Find(const std::string& name) const;
    // The window of that name, made (or reopened) when missing; null when it cannot be made.
    ImageWindow* Open(const std::string& name);
    void Show(ImageWindow* window, const QImage& picture);
    void Destroy(const std::string& name);
    void DestroyAll() { m_windows.clear(); }

private:
    struct Slot {
        std::unique_ptr<ImageWindow> window;
        bool closed = false;
        bool placed = false;
    };

    Slot* SlotOf(const ImageWindow* window);
    void PlaceBesideDialog(ImageWindow* window);

    // Before the windows: they go first, and with them what it knows of them.
    WindowFollowing m_following;
    std::map<std::string, Slot> m_windows;
};

// Windows belong to one application object. Should the program make another one, the windows of
// the first, whose screens went with it, are given up, not deleted: Qt no longer knows them.
QPointer<QCoreApplication> g_registryApp;
WindowRegistry* g_registry = nullptr;

WindowRegistry* WindowRegistry::Get()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!qobject_cast<QApplication*>(app) || QThread::currentThread() != app->thread()) return nullptr;
    if (g_registry && g_registryApp != app) g_registry = nullptr;  // given up, as said above
    if (!g_registry) {
        g_registry = new WindowRegistry;
        g_registryApp = app;
    }
    return g_registry;
}

ImageWindow* WindowRegistry::Find(const std::string& name) const
{
    const auto found = m_windows.find(name);
    if (found == m_windows.end() || found->second.closed) return nullptr;
    return found->second.window.get();
}

ImageWindow* WindowRegistry::Open(const std::string& name)
{
    Slot& slot = m_windows[name];
    slot.closed = false;
    if (!slot.window) {
        slot.window = std::make_unique<ImageWindow>(QString::fromLocal8Bit(name.c_str()));
        AddImageWindowMenu(slot.window.get(), &m_following);
        ImageWindow* window = slot.window.get();
        window->SetOnViewChanged([this, window] { m_following.Follow(window); });
        window->SetOnClosed([this, window] {
            if (Slot* closed = SlotOf(window)) {
                closed->closed = true;
                window->DropPicture();
            }
        });
    }
    return slot.window.get();
}

void WindowRegistry::Show(ImageWindow* window, const QImage& picture)
{
    const QWidget* dialog = FindWorkingDialog(window);
    const QMargins frame = FrameMargins(window, dialog);
    const QRect available = AvailableArea(window->isVisible() ? window : dialog);
    const bool newSize = window->ShowPicture(picture, available.marginsRemoved(frame).size());
    if (!window->isVisible()) {
        PlaceBesideDialog(window);
        window->show();
    }
    if (newSize) m_following.Join(window);
}

void WindowRegistry::PlaceBesideDialog(ImageWindow* window)
{
    Slot* slot = SlotOf(window);
    if (!slot || slot->placed) return;  // reopened: where it was
    slot->placed = true;
    const QWidget* dialog = FindWorkingDialog(window);
    if (!dialog) return;  // the window manager decides
    const QMargins frame = FrameMargins(window, dialog);
    QVector<QRect> taken;
    for (const auto& other : m_windows) {
        const ImageWindow* shown = other.second.window.get();
        if (shown && shown != window && shown->isVisible()) taken << shown->frameGeometry();
    }
    const QSize size = window->size().grownBy(frame);
    window->move(PlaceBeside(dialog->frameGeometry(), size, AvailableArea(dialog), taken, ControlsOnScreen(dialog)));
}

void WindowRegistry::Destroy(const std::string& name)
{
    m_windows.erase(name);
}

WindowRegistry::Slot* WindowRegistry::SlotOf(const ImageWindow* window)
{
    for (auto& entry : m_windows) {
        if (entry.second.window.get() == window) return &entry.second;
    }
    return nullptr;
}

// The calls' one guard: a lack of memory while making a window (Qt reports it by throwing) leaves
// the caller with a failed call, not an exception.
template <typename Result, typename Call>
Result Guarded(Result failed, Call call)
{
    try {
        return call();
    } catch (const std::exception&) {
        return failed;
    }
}

}  // namespace

bool cvNamedWindow(const char* name, int)
{
    return Guarded(false, [name] {
        WindowRegistry* registry = name ? WindowRegistry::Get() : nullptr;
        return registry && registry->Open(name);
    });
}

bool cvShowImage(const char* name, const IplImage* image)
{
    return Guarded(false, [name, image] {
        WindowRegistry* registry = name ? WindowRegistry::Get() : nullptr;
        if (!registry) return false;
        // The shown window's own copy is written over when it can be (same size, not also on the
        // clipboard); a copy that fails leaves it as it was, and makes no window.
        ImageWindow* shown = registry->Find(name);
        QImage picture = shown ? shown->TakePicture() : QImage();
        if (!CopyPictureInto(image, &picture)) {
            if (shown) shown->PutBackPicture(picture);
            return false;
        }
        ImageWindow* window = registry->Open(name);
        if (!window) return false;
        registry->Show(window, picture);
        return true;
    });
}

void cvDestroyWindow(const char* name)
{
    if (WindowRegistry* registry = name ? WindowRegistry::Get() : nullptr) registry->Destroy(name);
}

void cvDestroyAllWindows()
{
    if (WindowRegistry* registry = WindowRegistry::Get()) registry->DestroyAll();
}

void* cvGetWindowHandle(const char* name)
{
    return Guarded<void*>(nullptr, [name]() -> void* {
        WindowRegistry* registry = name ? WindowRegistry::Get() : nullptr;
        return registry ? registry->Find(name) : nullptr;
    });
}
