/*
 * Plays one timed script of events against the real program and then checks the records the run
 * left. Snapshot events save the settings window's controls to numbered files, and state events
 * save the simulated system's side under a label: access requests, opened addresses, sounds and
 * alerts. Each check therefore depends on where its snapshot or state stands in the script,
 * between the taps before it and those after it.
 */
#include "settings/panes/CalendarPane.h"
#include "settings/panes/WidgetsPane.h"
#include "support/ScenarioRun.h"
#include "support/TestHost.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

// The real program's Calendar & Timer and Widgets panes driven by name, on
// the simulated desktop and through the program's own settings hooks.

namespace {

// Snapshots are numbered from 0 in the order they are played: the one at 2 is settings-0.json, the
// one at 5 settings-1.json and the one at 6.5 settings-2.json. An extra snapshot in between would
// shift the later numbers the test reads.
const char* kScenario = R"({"events": [
  {"at": 0, "event": "calendarAccess", "status": "denied", "answer": "deny"},
  {"at": 0.5, "event": "url", "url": "halvane://settings"},
  {"at": 1, "event": "tap", "window": "settings", "control": "settings.section.calendar"},
  {"at": 1.5, "event": "tap", "window": "settings", "control": "calendar.showCalendar"},
  {"at": 2, "event": "snapshot"},
  {"at": 2.5, "event": "tap", "window": "settings", "control": "calendar.addAccount"},
  {"at": 3, "event": "choose", "window": "settings", "control": "calendar.sound", "value": "Ping"},
  {"at": 3.5, "event": "state", "label": "calendar"},
  {"at": 4, "event": "tap", "window": "settings", "control": "settings.section.widgets"},
  {"at": 4.5, "event": "tap", "window": "settings", "control": "widgets.keys"},
  {"at": 5, "event": "snapshot"},
  {"at": 5.5, "event": "notificationStore", "present": true, "access": true},
  {"at": 6, "event": "tap", "window": "settings", "control": "widgets.clipboard"},
  {"at": 6.5, "event": "snapshot"},
  {"at": 7, "event": "tap", "window": "settings", "control": "widgets.battery"},
  {"at": 7.5, "event": "state", "label": "widgets"}]})";

// A name that is not in the record gives an empty object, whose fields are undefined. Undefined
// does not equal false, so a check for an unchecked switch still fails when the switch is missing.
QJsonObject control(const QJsonObject& record, const QString& name) {
    for (const auto& value : record["controls"].toArray())
        if (value.toObject()["name"] == name) return value.toObject();
    return {};
}

}  // namespace

TEST(SettingsPanesScenarioRun, TheCalendarAndWidgetsPanesDriveTheProgramsHooks) {
    TestHost env;
    ASSERT_FALSE(qEnvironmentVariable("BRIMVALE_BINARY").isEmpty()) << "run through ctest";
    const ScenarioRun run = ScenarioRun::start(env.home(), kScenario);
    EXPECT_FALSE(run.errors.contains("scenario:")) << run.errors.toStdString();
    const QMap<QString, QJsonObject> states = run.byLabel();

    // Access refused: the switch is off again and the note asks for permission.
    const QJsonObject refused = run.record("settings-0.json");
    EXPECT_EQ(control(refused, "calendar.showCalendar")["checked"], false);
    EXPECT_EQ(control(refused, "calendar.showCalendar.note")["text"], CalendarPane::kNoAccessNote);
    const QJsonObject calendar = states["calendar"];
    EXPECT_EQ(calendar["calendarStore"]["accessRequests"], 1);
    EXPECT_EQ(calendar["opened"].toArray(),
              QJsonArray{"x-apple.systempreferences:com.apple.Internet-Accounts-Settings.extension"});
    EXPECT_EQ(calendar["sounds"].toArray(), QJsonArray{"Ping"});

    // The keys' switch stores its setting and stops the tap.
    const QJsonObject keysOff = run.record("settings-1.json");
    EXPECT_EQ(control(keysOff, "widgets.keys")["checked"], false);
    EXPECT_EQ(control(keysOff, "widgets.charging")["checked"], true);
    EXPECT_EQ(control(keysOff, "widgets.notifications")["checked"], true);
    // Still off here, so the checked state in the next snapshot comes from the tap at 6.
    EXPECT_EQ(control(keysOff, "widgets.clipboard")["checked"], false);
    EXPECT_EQ(control(keysOff, "widgets.notifications.note")["text"], WidgetsPane::kUnreadableNote);
    EXPECT_EQ(run.log.filter("keys: stopped").size(), 1) << run.log.join("\n").toStdString();

    // With the store there and readable, the next sync shows the other note.
    const QJsonObject readable = run.record("settings-2.json");
    EXPECT_EQ(control(readable, "widgets.clipboard")["checked"], true);
    EXPECT_EQ(control(readable, "widgets.notifications.note")["text"], WidgetsPane::kReadableNote);

    const QJsonArray alerts = states["widgets"]["alerts"].toArray();
    // One alert in the whole run: it comes from the battery tap at 7, and the refused calendar
    // access raised none. The size is asserted first because the checks below index the array.
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0]["message"], "No headphone battery to show");
    EXPECT_EQ(alerts[0]["informative"],
              "macOS only reports these while the headphones are connected. Connect them and try again.");
}
