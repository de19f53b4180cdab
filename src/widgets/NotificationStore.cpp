#include "widgets/NotificationStore.h"

#include "platform/Host.h"
#include "platform/UserDefaults.h"

namespace NotificationStore {

bool isEnabled() { return Host::current().defaults().boolean(QStringLiteral("notificationsWidget"), true); }

}  // namespace NotificationStore
