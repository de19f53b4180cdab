#include "widgets/NotificationStore.h"

#include "platform/Host.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

namespace NotificationStore {

bool isEnabled() { return Host::current().defaults().boolean(QStringLiteral("notificationsWidget"), true); }

// Made from the home folder at each call: cheap, and it follows HOME when the
// tests point it elsewhere.
QString path() { return QDir::homePath() + "/Library/Group Containers/group.com.apple.usernoted/db2/db"; }

bool isReadable() { return ::access(QFile::encodeName(path()).constData(), R_OK) == 0; }

}  // namespace NotificationStore
