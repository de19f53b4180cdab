/*
 * Reads the shelf back from the settings, turning stored bookmarks into items with resolved URLs.
 */
#include "widgets/shelf/ShelfStore.h"

#include "base/SettingsKeys.h"
#include "model/IslandModel.h"
#include "platform/files/Bookmarks.h"
#include "platform/files/ShelvableFile.h"

namespace ShelfStore {

QList<ShelfItem> load(const UserDefaults& defaults) {
    const auto stored = Settings::shelfBookmarks.value(defaults);
    if (!stored) return {};
    // Checked in full before anything is resolved, so one wrong entry gives an empty shelf, not a
    // partial one.
    for (const auto& entry : *stored)
        if (entry.typeId() != QMetaType::QByteArray) return {};
    QList<ShelfItem> items;
    for (const auto& entry : *stored) {
        // The limit counts files kept, not entries read, so skipped entries leave room for later
        // ones.
        if (items.size() == IslandModel::kShelfLimit) break;
        const auto url = Bookmarks::resolve(entry.toByteArray());
        if (!url || !ShelvableFile::at(*url)) continue;
        items.append(ShelfItem{QUuid::createUuid(), *url});
    }
    return items;
}

}  // namespace ShelfStore
