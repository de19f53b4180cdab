/*
 * Seeds three stored settings, resets them through the settings window of the real program, then
 * reads the saved state records and the settings file left on disk. The file is read after the
 * run, so it shows what a next launch would find.
 */
#include "support/ScenarioRun.h"
#include "support/TestHost.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

// The real program: the General pane's "Reset…" confirmed through a scripted
// alert clears the settings file but for the kept key, and asks for one
// restart as the program ends.
TEST(SettingsResetScenario, ResetKeepsOnlyTheKeptKeysAndRestartsOnce) {
    TestHost env;
    ASSERT_FALSE(qEnvironmentVariable("BRIMVALE_BINARY").isEmpty()) << "run through ctest";
    // The alert event comes before the tap because it queues the answer for the next dialog; the
    // reset's confirmation then takes button 0.
    const ScenarioRun run = ScenarioRun::start(env.home(), R"({"events": [
      {"at": 0, "event": "defaults", "key": "unlockPasswordSealed", "value": true},
      {"at": 0, "event": "defaults", "key": "islandAutoHide", "value": true},
      {"at": 0, "event": "defaults", "key": "clockStyle", "value": "24"},
      {"at": 1, "event": "url", "url": "halvane://settings"},
      {"at": 1.5, "event": "tap", "window": "settings", "control": "settings.section.general"},
      {"at": 2, "event": "state", "label": "before"},
      {"at": 2.5, "event": "alert", "button": 0},
      {"at": 3, "event": "tap", "window": "settings", "control": "general.reset"},
      {"at": 3, "event": "state", "label": "reset"},
      {"at": 4, "event": "quit"}]})");
    ASSERT_GE(run.states.size(), 1) << run.errors.toStdString();
    EXPECT_FALSE(run.errors.contains("scenario:")) << run.errors.toStdString();
    // The state taken at 2 has no relaunch field at all, so the single request below belongs to
    // the reset.
    EXPECT_FALSE(run.states.front().contains("relaunch")) << "no relaunch asked for yet";
    EXPECT_EQ(run.states.back()["relaunch"]["requests"], 1);

    QFile file(env.home() + "/Library/Preferences/com.halvane.app.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(file.readAll()).object().keys(), QStringList({"unlockPasswordSealed"}));
}
