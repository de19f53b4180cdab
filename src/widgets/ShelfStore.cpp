/*
 * Rebuilds the shelf from the current host's defaults at each call and writes nothing back.
 */
#include "widgets/ShelfStore.h"

#include "platform/Bookmarks.h"
#include "platform/Host.h"
#include "platform/UserDefaults.h"

#include <QFileInfo>

namespace ShelfStore {

QList<ShelfItem> load() {
    const auto stored = Host::current().defaults().listValue(QStringLiteral("shelfBookmarks"));
    if (!stored) return {};
    // Types are checked before anything is resolved: one entry of another type empties the whole
    // shelf, while a bookmark that fails below costs only itself.
    for (const auto& entry : *stored)
        if (entry.typeId() != QMetaType::QByteArray) return {};
    QList<ShelfItem> items;
    for (const auto& entry : *stored) {
        const auto url = Bookmarks::resolve(entry.toByteArray());
        if (!url || !QFileInfo::exists(url->toLocalFile())) continue;
        items.append(ShelfItem{QUuid::createUuid(), *url});
    }
    return items;
}

}  // namespace ShelfStore
