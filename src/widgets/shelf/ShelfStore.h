#pragma once

#include "model/widgets/ShelfItem.h"

#include <QList>

class UserDefaults;

namespace ShelfStore {

// The shelf stored under "shelfBookmarks": each bookmark resolved, files that
// are gone or no longer shelvable (ShelvableFile) skipped, a new id for each,
// in stored order, at most IslandModel::kShelfLimit (the newest). A missing
// value, or a list holding anything but data, counts as empty.
QList<ShelfItem> load(const UserDefaults& defaults);

}  // namespace ShelfStore
