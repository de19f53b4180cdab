#include "base/SettingsKeys.h"
#include "support/ScenarioRun.h"
#include "support/TestHost.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

// The real program in real time, the one clock its watchdog watches on: a
// main thread held for 12 s is found silent, the watchdog logs it, stores
// the relaunch time and asks for a fresh copy (in a recorded run the request
// is counted and the run goes on, so the state line after the hang shows it).
TEST(HangWatchdogScenario, AHeldMainThreadIsRelaunchedOnce) {
    TestHost env;
    ASSERT_FALSE(qEnvironmentVariable("BRIMVALE_BINARY").isEmpty()) << "run through ctest";
    const double before = double(QDateTime::currentMSecsSinceEpoch()) / 1000;
    const ScenarioRun run = ScenarioRun::start(env.home(), R"({"events": [
      {"at": 0, "event": "state", "label": "before"},
      {"at": 0.5, "event": "hang", "seconds": 12.5},
      {"at": 1, "event": "state", "label": "after"},
      {"at": 1.5, "event": "quit"}]})",
                                               ScenarioRun::Time::realTime);
    const auto states = run.byLabel();
    ASSERT_TRUE(states.contains("after")) << run.errors.toStdString();
    EXPECT_FALSE(states.value("before").contains("relaunch"));
    const QJsonObject relaunch = states.value("after")["relaunch"].toObject();
    EXPECT_EQ(relaunch["requests"], 1);
    EXPECT_EQ(relaunch["program"], qEnvironmentVariable("BRIMVALE_BINARY"));

    QStringList silent;
    for (const QString& line : run.log)
        if (line.contains("watchdog: ")) silent.append(line.section(' ', 2));
    ASSERT_EQ(silent.size(), 1) << silent.join("\n").toStdString();
    EXPECT_TRUE(silent.front() == "watchdog: main thread silent for 10s while unlocked — relaunching" ||
                silent.front() == "watchdog: main thread silent for 11s while unlocked — relaunching")
        << silent.front().toStdString();

    QFile file(env.home() + "/Library/Preferences/com.halvane.app.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject stored =
        QJsonDocument::fromJson(file.readAll()).object()[Settings::watchdogRelaunchedAt.text()].toObject();
    const double at = stored["v"].toDouble();
    EXPECT_GT(at, before + 10);
    EXPECT_LT(at, before + 120);
}

TEST(HangWatchdogScenario, AHangOutsideItsBoundsIsSkippedWithOneLine) {
    TestHost env;
    const ScenarioRun run = ScenarioRun::start(env.home(), R"({"events": [
      {"at": 0, "event": "hang", "seconds": 301},
      {"at": 0, "event": "hang", "seconds": "12"},
      {"at": 1, "event": "state", "label": "end"}]})");
    ASSERT_EQ(run.states.size(), 1) << run.errors.toStdString();
    EXPECT_EQ(run.errors.count("scenario: \"hang\" needs \"seconds\": more than 0 and at most 300 — skipped"), 2)
        << run.errors.toStdString();
}
