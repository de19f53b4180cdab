#include "widgets/NotificationController.h"

#include "base/ScanLog.h"
#include "base/SettingsKeys.h"
#include "model/IslandModel.h"
#include "widgets/NotificationStore.h"

NotificationController::NotificationController(IslandModel& model, UserDefaults& defaults, QObject* parent)
    : QObject(parent), m_model(model), m_defaults(defaults) {}

// Reading Notification Centre's database comes with the notifications widget.
void NotificationController::start() {
    m_polling = true;
    m_model.setNotificationStoreReadable(NotificationStore::isReadable());
}

// Opening System Settings at the Full Disk Access pane comes with the
// notifications widget, together with the workspace service it needs.
bool NotificationController::enable() {
    Settings::notificationsWidget.write(m_defaults, true);
    start();
    const bool readable = NotificationStore::isReadable();
    if (!readable) ScanLog::write(QStringLiteral("notifications: store unreadable — needs Full Disk Access"));
    return readable;
}

void NotificationController::stop() {
    m_polling = false;
    m_model.setNotifications({});
}
