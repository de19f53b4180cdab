#include "widgets/NotificationController.h"

#include "base/ScanLog.h"
#include "model/IslandModel.h"
#include "platform/Host.h"
#include "platform/UserDefaults.h"
#include "widgets/NotificationStore.h"

NotificationController::NotificationController(IslandModel& model, QObject* parent) : QObject(parent), m_model(model) {}

// Reading Notification Centre's database comes with the notifications widget.
void NotificationController::start() {
    m_polling = true;
    m_model.setNotificationStoreReadable(NotificationStore::isReadable());
}

// Opening System Settings at the Full Disk Access pane comes with the
// notifications widget, together with the workspace service it needs.
bool NotificationController::enable() {
    Host::current().defaults().set(QStringLiteral("notificationsWidget"), true);
    start();
    const bool readable = NotificationStore::isReadable();
    if (!readable) ScanLog::write(QStringLiteral("notifications: store unreadable — needs Full Disk Access"));
    return readable;
}

void NotificationController::stop() {
    m_polling = false;
    m_model.setNotifications({});
}
