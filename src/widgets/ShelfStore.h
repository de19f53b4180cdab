#pragma once

#include "model/ShelfItem.h"

#include <QList>

class UserDefaults;

namespace ShelfStore {

// The shelf stored under "shelfBookmarks": each bookmark resolved, files that
// are gone skipped, a new id for each, in stored order. A missing value, or a
// list holding anything but data, counts as empty.
QList<ShelfItem> load(const UserDefaults& defaults);

}  // namespace ShelfStore
