/*
 * Plays a timed list of user events against the program in one run, then compares the controls
 * recorded in two snapshots, one on each side of the notification store becoming readable.
 */
#include "support/ScenarioRun.h"
#include "support/TestHost.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

// The real program's first-run window, shown at a fresh launch, walked by
// name to its notifications page; the user then gives the program Full Disk
// Access and comes back to it.

namespace {

// The first tap leaves the greeting, the second the name page, and two more go from step 1 to step
// 3. The store changes before "activate" because coming back to the program is what refreshes the
// permissions.
const char* kScenario = R"({"events": [
  {"at": 0.5, "event": "tap", "window": "onboarding", "control": "onboarding.getStarted"},
  {"at": 1.2, "event": "tap", "window": "onboarding", "control": "onboarding.continue"},
  {"at": 1.8, "event": "tap", "window": "onboarding", "control": "onboarding.next"},
  {"at": 2, "event": "tap", "window": "onboarding", "control": "onboarding.next"},
  {"at": 2.3, "event": "snapshot"},
  {"at": 2.5, "event": "notificationStore", "present": true, "access": true},
  {"at": 2.7, "event": "activate"},
  {"at": 3, "event": "snapshot"},
  {"at": 3.5, "event": "state", "label": "granted"}]})";

// Without a "controls" array the map is empty; if a name repeats, the last control wins.
QMap<QString, QJsonObject> controls(const QJsonObject& record) {
    QMap<QString, QJsonObject> named;
    for (const auto& value : record["controls"].toArray())
        named[value.toObject()["name"].toString()] = value.toObject();
    return named;
}

}  // namespace

TEST(OnboardingScenarioRun, FullDiskAccessGrantedShowsTheNotificationsPageWorking) {
    TestHost env;
    ASSERT_FALSE(qEnvironmentVariable("BRIMVALE_BINARY").isEmpty()) << "run through ctest";
    const ScenarioRun run = ScenarioRun::start(env.home(), kScenario);
    EXPECT_FALSE(run.errors.contains("scenario:")) << run.errors.toStdString();

    // Indexing a missing name yields an empty object, so an absent control fails its text check.
    QMap<QString, QJsonObject> before = controls(run.record("onboarding-0.json"));
    EXPECT_EQ(before["onboarding.counter"]["text"], "Step 3 of 3");
    EXPECT_EQ(before["notifications.status"]["text"], "Optional");
    EXPECT_TRUE(before.contains("notifications.openFDA"));

    QMap<QString, QJsonObject> after = controls(run.record("onboarding-1.json"));
    EXPECT_EQ(after["notifications.status"]["text"], "Working");
    EXPECT_FALSE(after.contains("notifications.openFDA")) << "no button once the store reads";
    // Pages count from zero: 2 is "Step 3 of 3".
    EXPECT_EQ(run.byLabel()["granted"]["onboarding"].toObject()["page"], 2);
}
