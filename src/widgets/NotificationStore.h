#pragma once

#include <QString>

class UserDefaults;

// Notification Centre's database, as far as the island needs it so far: the
// widget's switch and where the database lies. Reading it comes later.
namespace NotificationStore {

// The setting "notificationsWidget"; on when missing or not a Boolean.
bool isEnabled(const UserDefaults& defaults);

// Notification Centre's database file in the user's group container. Only
// readable with Full Disk Access.
QString path();

// Whether the file at path() can be read now.
bool isReadable();

}  // namespace NotificationStore
