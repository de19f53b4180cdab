#pragma once

#include "settings/kit/Pane.h"
#include "widgets/notifications/NotificationStore.h"

#include <QString>

class NotificationDatabase;
class SettingsState;
class UserDefaults;
class Workspace;
struct SettingsActions;

// The Widgets section: switches for the island's own small cards (the level
// card of the media keys, the charging card, Notification Centre's
// notifications, clipboard history) and the headphone battery on demand.
// Every switch reads the setting its component owns and writes through the
// settings hooks, which store it and start or stop the component; the
// notifications note says at each sync whether Notification Centre's store
// can be read, which is how Full Disk Access shows (never polled). Main
// thread only.
class WidgetsPane : public SettingsKit::Pane {
    Q_OBJECT
public:
    // The notifications row's note with and without access to the store.
    static const QString kReadableNote;
    static const QString kUnreadableNote;

    // Each must outlive the pane.
    struct Services {
        UserDefaults& defaults;
        // Notification Centre's store, whose readability the notifications row shows.
        const NotificationDatabase& notificationDatabase;
        Workspace& workspace;
        const SettingsActions& actions;
    };

    // `services` and `state` must outlive the pane.
    WidgetsPane(const Services& services, SettingsState& state, QWidget* parent = nullptr);

private:
    NotificationStore m_notifications;
};
