#include "settings/panes/WidgetsPane.h"

#include "base/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "settings/SettingsActions.h"
#include "settings/SettingsState.h"
#include "settings/kit/Button.h"
#include "settings/kit/Heading.h"
#include "settings/kit/Row.h"
#include "settings/kit/SettingsKit.h"
#include "settings/kit/Switch.h"
#include "widgets/batteries/PowerController.h"
#include "widgets/levels/MediaKeyTap.h"

#include <QPushButton>

using SettingsKit::Button;
using SettingsKit::Heading;
using SettingsKit::Row;

const QString WidgetsPane::kReadableNote = QStringLiteral(
    "Shows what Notification Centre is holding. Clear all hides them here only. Reads a private macOS database, so a "
    "macOS update may break it.");
const QString WidgetsPane::kUnreadableNote = QStringLiteral(
    "Needs Full Disk Access: macOS has no API for another app's notifications, so this reads Notification Centre's "
    "own store. Turning it on opens the right pane in System Settings; add Halvane, then restart it.");

WidgetsPane::WidgetsPane(const Services& services, SettingsState& state, QWidget* parent)
    : Pane(parent), m_notifications({services.notificationDatabase, services.workspace}) {
    UserDefaults& defaults = services.defaults;
    const SettingsActions& actions = services.actions;
    const auto redraws = [&state](SettingsKit::Binding binding) {
        return SettingsKit::redraws(std::move(binding), state);
    };

    add(new Heading(QStringLiteral("In the notch")));
    add(new Row(
        QStringLiteral("Volume and brightness in the notch"),
        bindSwitch(QStringLiteral("widgets.keys"), redraws({[&defaults] { return MediaKeyTap::isEnabled(defaults); },
                                                            [&actions](bool on) { actions.setKeys(on); }})),
        QStringLiteral("Replaces the grey panel macOS puts in the middle of the screen. It watches the media "
                       "keys, so it needs Accessibility.")));
    add(new Row(QStringLiteral("Charging"),
                bindSwitch(QStringLiteral("widgets.charging"),
                           redraws({[&defaults] { return PowerController::isEnabled(defaults); },
                                    [&actions](bool on) { actions.setCharging(on); }})),
                QStringLiteral("Shows the battery in the notch when the charger goes in or comes out, with how long "
                               "is left. It says nothing the rest of the time.")));
    // Switching on without access opens System Settings from the hook; the
    // answer itself is not shown, the refreshed state and the setting are.
    auto* notifications =
        add(new Row(QStringLiteral("Notifications"),
                    bindSwitch(QStringLiteral("widgets.notifications"),
                               redraws({[&defaults] { return NotificationStore::isEnabled(defaults); },
                                        [&actions, &state](bool on) {
                                            actions.setNotifications(on);
                                            state.refresh();
                                        }})),
                    kUnreadableNote));
    notifications->noteLabel()->setObjectName(QStringLiteral("widgets.notifications.note"));
    onSync([this, note = notifications->noteLabel()] {
        note->setText(m_notifications.isReadable() ? kReadableNote : kUnreadableNote);
    });
    add(new Row(QStringLiteral("Clipboard history"),
                bindSwitch(QStringLiteral("widgets.clipboard"),
                           redraws({[&defaults] { return Settings::clipboardHistory.read(defaults, false); },
                                    [&actions](bool on) { actions.setClipboard(on); }})),
                QStringLiteral("Keeps the last 20 things you copied, in memory only — never written to disk. Anything "
                               "a password manager marks as concealed is skipped.")));

    add(new Heading(QStringLiteral("Headphones")));
    auto* show = new Button(QStringLiteral("Show"));
    show->setObjectName(QStringLiteral("widgets.battery"));
    connect(show, &QPushButton::clicked, this, [&actions] { actions.showBattery(); });
    add(new Row(QStringLiteral("Headphone battery"), show,
                QStringLiteral("Show the levels for connected headphones now.")));
}
