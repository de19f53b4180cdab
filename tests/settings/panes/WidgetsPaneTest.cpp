#include "base/SettingsKeys.h"
#include "platform/scenario/NotificationStoreBuilder.h"
#include "settings/SettingsView.h"
#include "settings/kit/Heading.h"
#include "settings/kit/Pane.h"
#include "settings/kit/Row.h"
#include "settings/kit/Switch.h"
#include "settings/panes/WidgetsPane.h"
#include "support/TestSettings.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using SettingsKit::Heading;
using SettingsKit::Row;
using SettingsKit::Switch;

namespace {

// The settings view showing the Widgets section, with hooks the test fills.
struct Shown : ShownSection {
    Shown() : ShownSection(SettingsSection::widgets) {}
    QString notificationsNote() const { return control<QLabel>("widgets.notifications.note")->text(); }
};

// The pane top to bottom: each heading as shown, each row as "title | control | note".
QStringList contents(const SettingsKit::Pane& pane) {
    QStringList shown;
    const QLayout* rows = pane.content()->layout();
    for (int i = 0; i < rows->count(); ++i) {
        const QWidget* widget = rows->itemAt(i)->widget();
        if (const auto* heading = qobject_cast<const Heading*>(widget)) shown.append(heading->text());
        if (const auto* row = qobject_cast<const Row*>(widget))
            shown.append(row->titleLabel()->text() + " | " + row->control()->objectName() + " | " +
                         (row->noteLabel() ? row->noteLabel()->text() : "-"));
    }
    return shown;
}

}  // namespace

TEST(WidgetsPane, ShowsItsHeadingsAndRowsInOrderWithTheirNotes) {
    Shown s;
    ASSERT_NE(qobject_cast<WidgetsPane*>(s.view.pane()), nullptr);
    EXPECT_EQ(contents(*s.view.pane()),
              (QStringList{
                  "IN THE NOTCH",
                  "Volume and brightness in the notch | widgets.keys | Replaces the grey panel macOS puts in the "
                  "middle of the screen. It watches the media keys, so it needs Accessibility.",
                  "Charging | widgets.charging | Shows the battery in the notch when the charger goes in or comes "
                  "out, with how long is left. It says nothing the rest of the time.",
                  "Notifications | widgets.notifications | " + WidgetsPane::kUnreadableNote,
                  "Clipboard history | widgets.clipboard | Keeps the last 20 things you copied, in memory only — "
                  "never written to disk. Anything a password manager marks as concealed is skipped.",
                  "HEADPHONES",
                  "Headphone battery | widgets.battery | Show the levels for connected headphones now.",
              }));
    EXPECT_EQ(s.control<QPushButton>("widgets.battery")->text(), "Show");
}

// Each switch reads the setting its owner keeps (the first three on and the
// clipboard off on a fresh domain) and a click hands the new value to its
// hook; the switch then shows what the setting now reads, so a hook that
// stores nothing leaves it as it was.
TEST(WidgetsPane, EachSwitchReadsItsOwnersSettingAndWritesThroughItsHook) {
    const struct {
        const char* name;
        Settings::Key<bool> key;
        bool fresh;
        SettingsActions::Switch SettingsActions::*hook;
    } cases[] = {
        {"widgets.keys", Settings::mediaKeyHUD, true, &SettingsActions::setKeys},
        {"widgets.charging", Settings::chargingIndicator, true, &SettingsActions::setCharging},
        {"widgets.clipboard", Settings::clipboardHistory, false, &SettingsActions::setClipboard},
    };
    for (const auto& c : cases) {
        Shown s;
        Switch* control = s.control<Switch>(c.name);
        ASSERT_NE(control, nullptr) << c.name;
        EXPECT_EQ(control->isChecked(), c.fresh) << c.name;

        QStringList calls;
        s.actions.*c.hook = [&](bool on) {
            calls.append(on ? "on" : "off");
            c.key.write(s.env.defaults(), on);
        };
        QTest::mouseClick(control, Qt::LeftButton);
        EXPECT_EQ(calls, QStringList{c.fresh ? "off" : "on"}) << c.name;
        EXPECT_EQ(c.key.read(s.env.defaults(), !c.fresh), !c.fresh) << c.name;
        EXPECT_EQ(control->isChecked(), !c.fresh) << c.name;

        // A hook that stores nothing: the switch goes back to the setting.
        s.actions.*c.hook = [](bool) {};
        QTest::mouseClick(control, Qt::LeftButton);
        EXPECT_EQ(control->isChecked(), !c.fresh) << c.name << ": as the setting still reads";
    }
}

// The notifications switch's hook answers whether the widget is on; the
// answer is not shown, the refreshed state and the setting are.
TEST(WidgetsPane, TheNotificationsSwitchCallsItsHookThenRefreshesTheState) {
    Shown s;
    Switch* control = s.control<Switch>("widgets.notifications");
    EXPECT_TRUE(control->isChecked());
    QList<bool> asked;
    s.actions.setNotifications = [&](bool on) {
        asked.append(on);
        Settings::notificationsWidget.write(s.env.defaults(), on);
        return true;
    };
    const int reads = s.keychainReads;
    QTest::mouseClick(control, Qt::LeftButton);
    s.env.clock().runPending();
    EXPECT_EQ(asked, QList<bool>{false});
    EXPECT_FALSE(control->isChecked());
    EXPECT_FALSE(Settings::notificationsWidget.read(s.env.defaults(), true));
    EXPECT_EQ(s.keychainReads, reads + 1) << "the state was refreshed";
}

// The note says whether Notification Centre's store can be read, asked at
// each sync of the pane and never in between.
TEST(WidgetsPane, TheNotificationsNoteFollowsTheStoresReadabilityAtEachSync) {
    Shown s;
    SimNotificationDatabase& database = s.env.host().notificationDatabase();
    EXPECT_EQ(s.notificationsNote(), WidgetsPane::kUnreadableNote) << "no store yet";

    ASSERT_TRUE(NotificationStoreBuilder::create(database.path()));
    EXPECT_EQ(s.notificationsNote(), WidgetsPane::kUnreadableNote) << "not asked again before the next sync";
    s.state.announce();
    EXPECT_EQ(s.notificationsNote(), WidgetsPane::kReadableNote);

    database.setFullDiskAccess(false);
    s.state.announce();
    EXPECT_EQ(s.notificationsNote(), WidgetsPane::kUnreadableNote) << "the store is there but not readable";
}

TEST(WidgetsPane, ShowAsksForTheHeadphoneBatteryThroughItsHook) {
    Shown s;
    int shows = 0;
    s.actions.showBattery = [&] { ++shows; };
    QTest::mouseClick(s.control<QPushButton>("widgets.battery"), Qt::LeftButton);
    EXPECT_EQ(shows, 1);
}
