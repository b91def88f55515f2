/*
 * Lets a widget take files dragged onto it and passes their paths to its CWnd as WM_DROPFILES.
 * AcceptFileDrops attaches an event filter that accepts or refuses each drag event; on a drop it
 * collects the paths and queues the message, so the drop event returns before the program's
 * handler runs. The handle then belongs to the receiver.
 */
#include "platform/mfc/DropFiles.h"

#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/mfc/HandlerGuard.h"
#include "platform/mfc/WidgetProperties.h"
#include "platform/mfc/Wnd.h"

struct HDROP__ {
    std::vector<CString> files;
};

namespace {

constexpr UINT kCountQuery = 0xFFFFFFFF;
// FileDropTarget has no Q_OBJECT macro, so findChild cannot tell it from other QObjects by type;
// this name is what identifies it.
const char* const kDropTargetName = "morvane.fileDropTarget";

// The action the program takes the files with: a copy where the source allows it, else a link;
// never a move, after which the file manager would delete the file.
Qt::DropAction ReadingAction(Qt::DropActions offered)
{
    if (offered & Qt::CopyAction) return Qt::CopyAction;
    if (offered & Qt::LinkAction) return Qt::LinkAction;
    return Qt::IgnoreAction;
}

class FileDropTarget final : public QObject {
public:
    // As a child of the widget the filter is deleted along with it, so m_widget needs no check.
    explicit FileDropTarget(QWidget* widget) : QObject(widget), m_widget(widget)
    {
        setObjectName(QString::fromLatin1(kDropTargetName));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_widget) return false;
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // Qt's drag enter and drag move events both derive from QDropEvent, so one cast and
            // one test serve them all.
            auto* drag = static_cast<QDropEvent*>(event);
            TakeOrRefuse(drag);
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            // A refused drop is still consumed, so the widget itself does not get to handle it.
            if (!TakeOrRefuse(drop)) return true;
            PostDrop(mfc::LocalFilesOf(drop->mimeData()));
            return true;
        }
        default:
            return false;
        }
    }

private:
    // Posted as CWnd::PostMessage posts, but the drop is released also when the window is gone
    // before the message could be delivered.
    void PostDrop(std::vector<CString> files)
    {
        // The unique_ptr owns the drop until delivery, and the shared_ptr around it makes the
        // lambda copyable. If the queued call is discarded, destroying the lambda runs DragFinish.
        auto drop = std::make_shared<std::unique_ptr<HDROP__, void (*)(HDROP)>>(mfc::NewDrop(std::move(files)), &DragFinish);
        QWidget* widget = m_widget;
        QMetaObject::invokeMethod(
            widget,
            [widget, drop] {
                // Ownership ends here: the receiver must now call DragFinish.
                HDROP hDrop = drop->release();
                AfxSendGuarded(CWnd::FromHandle(mfc::HandleOf(widget)), WM_DROPFILES, reinterpret_cast<WPARAM>(hDrop));
            },
            Qt::QueuedConnection);
    }

    static bool TakeOrRefuse(QDropEvent* event)
    {
        const Qt::DropAction action = ReadingAction(event->possibleActions());
        if (action == Qt::IgnoreAction || mfc::LocalFilesOf(event->mimeData()).empty()) {
            event->ignore();
            return false;
        }
        // accept() keeps the action set here; acceptProposedAction() would take the source's
        // proposal, which may be a move.
        event->setDropAction(action);
        event->accept();
        return true;
    }

    QWidget* m_widget;
};

}  // namespace

UINT DragQueryFile(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cch)
{
    if (!hDrop) return 0;
    // Must precede the range check, which would treat the query value as a bad index and return 0.
    if (iFile == kCountQuery) return static_cast<UINT>(hDrop->files.size());
    if (iFile >= hDrop->files.size()) return 0;
    const std::string& path = hDrop->files[iFile].str();
    if (!lpszFile) return static_cast<UINT>(path.size());
    // With cch 0, the unsigned cch - 1 below would wrap round to a huge length.
    if (cch == 0) return 0;
    // One byte is kept for the NUL: "/tmp/a.bmp" with cch 5 copies "/tmp" and returns 4.
    const std::size_t copied = std::min<std::size_t>(path.size(), cch - 1);
    std::memcpy(lpszFile, path.data(), copied);
    lpszFile[copied] = '\0';
    return static_cast<UINT>(copied);
}

void DragFinish(HDROP hDrop)
{
    delete hDrop;
}

namespace mfc {

std::vector<CString> LocalFilesOf(const QMimeData* data)
{
    std::vector<CString> files;
    if (!data || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls()) {
        // "file://otherhost/x" is a file on another machine, and "file://localhost/x" is "/x"; Qt
        // turns both into "//host/x", another file here.
        const bool onThisMachine = url.host().isEmpty() || url.host() == QLatin1String("localhost");
        // One unsuitable address refuses the whole drag; a partial list is not returned.
        if (!url.isLocalFile() || !onThisMachine) return {};
        QUrl here = url;
        here.setHost(QString());
        const QString path = here.toLocalFile();
        if (path.isEmpty()) return {};
        files.emplace_back(QFile::encodeName(path).toStdString());
    }
    return files;
}

HDROP NewDrop(std::vector<CString> files)
{
    return new HDROP__{std::move(files)};
}

// Repeating a call with the same value changes nothing, since an existing filter is found and
// kept.
void AcceptFileDrops(QWidget* widget, bool accept)
{
    if (!widget) return;
    auto* target = widget->findChild<FileDropTarget*>(QString::fromLatin1(kDropTargetName), Qt::FindDirectChildrenOnly);
    if (accept && !target) widget->installEventFilter(new FileDropTarget(widget));
    // Qt takes a destroyed object off the event filter list by itself.
    if (!accept && target) delete target;
    widget->setAcceptDrops(accept);
}

}  // namespace mfc
