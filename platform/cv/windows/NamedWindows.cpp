#include "platform/cv/windows/NamedWindows.h"

#include <QApplication>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <exception>
#include <map>
#include <memory>
#include <string>

#include "platform/cv/windows/ImageWindow.h"
#include "platform/cv/windows/ImageWindowMenu.h"
#include "platform/cv/windows/PictureCopy.h"
#include "platform/cv/windows/PictureGeometry.h"
#include "platform/cv/windows/WindowFollowing.h"
#include "platform/cv/windows/WindowLayout.h"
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
        // The layout's first or second window, in the order of their first pictures; -1 before
        // the first, kBeyondLayout for a third window and any after it.
        int place = -1;
        // Where and how large the layer last made the window: once it is elsewhere, the user moved
        // it and its place is the user's; once it is of another size, the user resized it (or
        // zoomed it to real size) and its size is the user's too.
        bool placed = false;
        QPoint givenAt;
        QSize givenSize;
    };
    static constexpr int kBeyondLayout = 2;

    Slot* SlotOf(const ImageWindow* window);
    Slot* SlotAt(int place);
    bool Touched(const Slot& slot) const;
    bool Resized(const Slot& slot) const;
    // Lays out `slot`'s window, whose picture has a new size, and the other window of the
    // layout when that one must move for it; windows the user moved or resized stay.
    void LayOut(Slot& slot);
    // Puts `slot`'s window in `place`, its picture fitted to it.
    void Give(Slot& slot, const PictureWindowPlace& place, const LayoutScreen& screen);
    void PlaceBesideDialog(Slot& slot);
    // Sizes `slot`'s window for its picture, whole on the screen, and leaves it where it is.
    void FitWhereItIs(Slot& slot);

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
    Slot* slot = SlotOf(window);
    const bool newSize = window->ShowPicture(picture);
    if (slot && (newSize || !slot->placed)) LayOut(*slot);
    if (!window->isVisible()) window->show();
    if (newSize) m_following.Join(window);
}

bool WindowRegistry::Touched(const Slot& slot) const
{
    return slot.placed && (slot.window->pos() != slot.givenAt || Resized(slot));
}

bool WindowRegistry::Resized(const Slot& slot) const
{
    return slot.placed && slot.window->size() != slot.givenSize;
}

WindowRegistry::Slot* WindowRegistry::SlotAt(int place)
{
    for (auto& entry : m_windows) {
        if (entry.second.place == place) return &entry.second;
    }
    return nullptr;
}

void WindowRegistry::LayOut(Slot& slot)
{
    if (slot.place < 0) slot.place = !SlotAt(0) ? 0 : !SlotAt(1) ? 1 : kBeyondLayout;
    if (slot.place == kBeyondLayout) return PlaceBesideDialog(slot);
    if (Resized(slot)) return;  // the user's size: the picture fits the window as it is
    // Moved only: the place is the user's, the size still the picture's, as an autosize window's.
    if (Touched(slot)) return FitWhereItIs(slot);
    ImageWindow* window = slot.window.get();
    const QWidget* dialog = FindWorkingDialog(window);
    LayoutScreen screen;
    screen.available = AvailableArea(dialog ? dialog : window);
    screen.dialog = dialog ? dialog->frameGeometry() : QRect();
    screen.frame = FrameMargins(window, dialog);
    screen.ratio = window->devicePixelRatioF();
    Slot* other = SlotAt(1 - slot.place);
    const bool otherShown = other && !other->closed && other->window->isVisible() && !other->window->Picture().isNull();
    // Laid out for the first window's picture and a result of its size: a result goes beside its
    // original from the first, and the original stays where it is for it.
    QSize pictures[2];
    pictures[0] = slot.place == 0 || !otherShown ? window->Picture().size() : other->window->Picture().size();
    pictures[1] = slot.place == 1 ? window->Picture().size() : pictures[0];
    const PictureLayout layout = LayOutPictures(screen, pictures[0], pictures[1]);
    Give(slot, layout.windows[slot.place], screen);
    // A new first picture: the second window, still showing the last result, moves out of its way
    // into its place, the old result fitted to it.
    if (slot.place == 0 && otherShown && !Touched(*other)) Give(*other, layout.windows[1], screen);
}

void WindowRegistry::Give(Slot& slot, const PictureWindowPlace& place, const LayoutScreen& screen)
{
    ImageWindow* window = slot.window.get();
    const QSize picture = window->Picture().size();
    const QSize room = ClientOf(place.frame, screen.frame).size();
    double scale = place.scale;
    if (LogicalSize(ScaledSize(picture, scale), screen.ratio) != room) {
        const double fit = FitScale(picture, room, screen.ratio);
        scale = fit > 0 ? std::min(1.0, fit) : place.scale;
    }
    window->LayOut(scale, LogicalSize(ScaledSize(picture, scale), screen.ratio));
    window->move(place.frame.topLeft());  // a window's frame
    slot.placed = true;
    slot.givenAt = window->pos();
    slot.givenSize = window->size();
}

void WindowRegistry::FitWhereItIs(Slot& slot)
{
    ImageWindow* window = slot.window.get();
    const QMargins frame = FrameMargins(window, FindWorkingDialog(window));
    const QRect available = AvailableArea(window);
    const double fit = FitScale(window->Picture().size(), available.marginsRemoved(frame).size(), window->devicePixelRatioF());
    const double scale = std::min(1.0, fit > 0 ? fit : 1.0);
    window->LayOut(scale, LogicalSize(ScaledSize(window->Picture().size(), scale), window->devicePixelRatioF()));
    slot.givenSize = window->size();  // given by the layer: still not the user's
}

void WindowRegistry::PlaceBesideDialog(Slot& slot)
{
    if (slot.placed && Touched(slot)) return;
    ImageWindow* window = slot.window.get();
    const QWidget* dialog = FindWorkingDialog(window);
    const QMargins frame = FrameMargins(window, dialog);
    const QRect available = AvailableArea(dialog ? dialog : window);
    const double fit = FitScale(window->Picture().size(), available.marginsRemoved(frame).size(), window->devicePixelRatioF());
    const double scale = std::min(1.0, fit > 0 ? fit : 1.0);
    window->LayOut(scale, LogicalSize(ScaledSize(window->Picture().size(), scale), window->devicePixelRatioF()));
    if (dialog) {
        QVector<QRect> taken;
        for (const auto& other : m_windows) {
            const ImageWindow* shown = other.second.window.get();
            if (shown && shown != window && shown->isVisible()) taken << shown->frameGeometry();
        }
        const QSize size = window->size().grownBy(frame);
        window->move(PlaceBeside(dialog->frameGeometry(), size, available, taken, ControlsOnScreen(dialog)));
    }
    slot.placed = true;
    slot.givenAt = window->pos();
    slot.givenSize = window->size();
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
