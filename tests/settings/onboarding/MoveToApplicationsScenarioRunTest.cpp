#include "support/ScenarioRun.h"
#include "support/TestHost.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

// The real program started from a bundle outside the Applications folder,
// as a scenario's "launch" list sets it up: the launch offers the move, and
// the answer and the desktop play it to the end.

namespace {

const QString kOffer = "Move Halvane to your Applications folder?";

// A scenario whose launch finds the program in the Downloads folder, an older
// copy of it in Applications, and then `launch` (more launch events); a state
// line at 1 s, when the program still runs.
QByteArray scenario(const QByteArray& launch = {}) {
    return R"({"launch": [
      {"event": "bundle", "path": "/Users/sam/Downloads/Halvane.app", "id": "com.halvane.app"},
      {"event": "installed", "name": "Halvane.app", "id": "com.halvane.app"})" +
           launch + R"(],
      "events": [{"at": 1, "event": "state", "label": "after"}]})";
}

QStringList launchSteps(const QJsonObject& state) {
    QStringList steps;
    for (const auto& step : state["launch"].toArray()) steps.append(step.toString());
    return steps;
}

QJsonObject storedSettings(const TestHost& env) {
    QFile file(env.home() + "/Library/Preferences/com.halvane.app.json");
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

}  // namespace

// Agreed: the older copy goes to the Trash, this one is copied in, its copy
// is to start once this process has gone, and the process ends at once
// without going on with its launch.
TEST(MoveToApplicationsScenarioRun, AgreedTheCopyReplacesTheOlderOneAndTakesOver) {
    TestHost env;
    ASSERT_FALSE(qEnvironmentVariable("BRIMVALE_BINARY").isEmpty()) << "run through ctest";
    const ScenarioRun run = ScenarioRun::start(env.home(), scenario(R"(, {"event": "alert", "button": 0})"));
    EXPECT_FALSE(run.errors.contains("scenario:")) << run.errors.toStdString();
    ASSERT_EQ(run.states.size(), 1) << "only the line of the hand-over: the program ends there";
    const QJsonObject last = run.states.front();
    EXPECT_EQ(last["label"], "relaunch");
    const QJsonArray alerts = last["alerts"].toArray();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0]["message"], kOffer);
    EXPECT_EQ(alerts[0]["buttons"].toArray(), (QJsonArray{"Move to Applications", "Not Now"}));
    const QJsonObject bundles = last["bundles"].toObject();
    EXPECT_EQ(bundles["trashed"].toArray(), QJsonArray{"Halvane.app"});
    EXPECT_EQ(bundles["applications"].toArray(), QJsonArray{"Halvane.app"});
    EXPECT_EQ(bundles["relaunches"].toArray(), QJsonArray{"/Applications/Halvane.app"});
    EXPECT_FALSE(launchSteps(last).contains("onboardingShown")) << "the copy shows it";
    EXPECT_FALSE(storedSettings(env).contains("declinedMoveToApplications"));
}

// The copy fails: the failure alert gives the reason, nothing starts
// elsewhere, the launch goes on from where the program was started, and
// the offer comes again next time.
TEST(MoveToApplicationsScenarioRun, AFailedCopyShowsWhyAndTheLaunchGoesOn) {
    TestHost env;
    ASSERT_FALSE(qEnvironmentVariable("BRIMVALE_BINARY").isEmpty()) << "run through ctest";
    const ScenarioRun run =
        ScenarioRun::start(env.home(), scenario(R"(, {"event": "bundle", "path": "/Users/sam/Downloads/Halvane.app",
                                   "id": "com.halvane.app", "copyFails": "The disk is full."})"));
    EXPECT_FALSE(run.errors.contains("scenario:")) << run.errors.toStdString();
    const QJsonObject after = run.byLabel()["after"];
    const QJsonArray alerts = after["alerts"].toArray();
    ASSERT_EQ(alerts.size(), 2) << run.errors.toStdString();
    EXPECT_EQ(alerts[0]["message"], kOffer);
    EXPECT_EQ(alerts[1]["message"], "Couldn't move Halvane");
    EXPECT_EQ(alerts[1]["informative"], "Drag it into Applications in Finder instead. (The disk is full.)");
    const QJsonObject bundles = after["bundles"].toObject();
    EXPECT_EQ(bundles["running"], "/Users/sam/Downloads/Halvane.app");
    EXPECT_EQ(bundles["trashed"].toArray(), QJsonArray{"Halvane.app"}) << "the older copy went first";
    EXPECT_EQ(bundles["relaunches"].toArray(), QJsonArray{});
    EXPECT_TRUE(launchSteps(after).contains("onboardingShown"));
    EXPECT_FALSE(storedSettings(env).contains("declinedMoveToApplications"));
}

// "Not Now": stored, and the launch goes on; a launch list naming an event
// that reaches the windows is told and skipped.
TEST(MoveToApplicationsScenarioRun, NotNowIsKeptAndTheLaunchGoesOn) {
    TestHost env;
    ASSERT_FALSE(qEnvironmentVariable("BRIMVALE_BINARY").isEmpty()) << "run through ctest";
    const ScenarioRun run =
        ScenarioRun::start(env.home(), scenario(R"(, {"event": "alert", "button": 1}, {"event": "snapshot"})"));
    EXPECT_TRUE(run.errors.contains("scenario: \"snapshot\" can't play at launch")) << run.errors.toStdString();
    const QJsonObject after = run.byLabel()["after"];
    EXPECT_EQ(after["alerts"].toArray().size(), 1);
    EXPECT_EQ(after["bundles"]["applications"].toArray(), QJsonArray{"Halvane.app"});
    EXPECT_EQ(after["bundles"]["trashed"].toArray(), QJsonArray{});
    EXPECT_TRUE(launchSteps(after).contains("onboardingShown"));
    EXPECT_EQ(storedSettings(env)["declinedMoveToApplications"].toObject()["v"], true);
}
