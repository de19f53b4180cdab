#include "widgets/NotificationStore.h"

#include "base/SettingsKeys.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

namespace NotificationStore {

bool isEnabled(const UserDefaults& defaults) { return Settings::notificationsWidget.read(defaults, true); }

// Made from the home folder at each call: cheap, and it follows HOME when the
// tests point it elsewhere.
QString path() { return QDir::homePath() + "/Library/Group Containers/group.com.apple.usernoted/db2/db"; }

bool isReadable() { return ::access(QFile::encodeName(path()).constData(), R_OK) == 0; }

}  // namespace NotificationStore
