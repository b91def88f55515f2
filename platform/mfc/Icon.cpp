/*
 * Loads icons from the Qt resources and hands out shared HICON handles, decoding an id again only
 * while it has not loaded. AfxLoadIconResource asks the cache first; on a miss it reads the file
 * into one pixmap per width and stores the result. The cache is a child of the application object,
 * found again by its object name, so no global pointer can outlast it.
 */
#include "platform/mfc/Icon.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QPixmap>

#include <map>
#include <memory>

namespace {

// Parented to the application object, so the icons' pixmaps go before the GUI layer does.
class IconCache final : public QObject {
public:
    explicit IconCache(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("morvane.iconCache")); }

    HICON Find(UINT id)
    {
        const auto found = m_icons.find(id);
        return found == m_icons.end() ? nullptr : found->second.get();
    }
    HICON Add(UINT id, QIcon icon)
    {
        auto& slot = m_icons[id];
        // Replacing an id frees its old HICON__ and leaves handles to it dangling, so call this
        // only after Find has missed.
        slot = std::make_unique<HICON__>(HICON__{std::move(icon)});
        return slot.get();
    }

private:
    std::map<UINT, std::unique_ptr<HICON__>> m_icons;
};

IconCache* Cache()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return nullptr;
    auto* cache = app->findChild<IconCache*>(QStringLiteral("morvane.iconCache"), Qt::FindDirectChildrenOnly);
    return cache ? cache : new IconCache(app);
}

// The images of an icon file, one per size; the group lists deeper images after shallower ones.
QIcon ReadIconGroup(const QString& path)
{
    QImageReader reader(path, "ico");
    std::map<int, QImage> bySize;
    for (int index = 0; index < reader.imageCount(); ++index) {
        if (!reader.jumpToImage(index)) break;
        const QImage image = reader.read();
        if (!image.isNull()) bySize[image.width()] = image;
    }
    QIcon icon;
    for (const auto& entry : bySize) icon.addPixmap(QPixmap::fromImage(entry.second));
    return icon;
}

}  // namespace

HICON AfxLoadIconResource(UINT id)
{
    IconCache* cache = Cache();
    if (!cache) return nullptr;
    if (HICON loaded = cache->Find(id)) return loaded;
    QIcon icon = ReadIconGroup(QStringLiteral(":/morvane/icon/%1").arg(id));
    // A failure is not cached; the next call tries the file again.
    if (icon.isNull()) return nullptr;
    return cache->Add(id, std::move(icon));
}
