/*
 * Checks how a scenario, a JSON list of timed events, is parsed and played against a test host.
 * The player is bound to the host, given an output folder and an extra state section, loaded and
 * then started; from there, advancing the test clock fires the events that have come due. State
 * events add JSON lines to a file, which the test reads back at the end.
 */
#include "platform/ScenarioPlayer.h"
#include "platform/ScreenLock.h"
#include "platform/Screens.h"
#include "support/TestHost.h"

#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

// A negative time gets the same message as a missing name, and events are numbered from 0.
TEST(ScenarioPlayer, RejectsBadFilesWithAClearMessage) {
    const struct {
        const char* json;
        const char* message;
    } cases[] = {
        {"{ nope", "not valid JSON"},
        {"[]", "expected an object"},
        {R"({"events": [{"at": 1}]})", "event 0 needs a name"},
        {R"({"events": [{"event": "lock", "at": -1}]})", "event 0 needs a name"},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(ScenarioPlayer::parse(c.json, &error)) << c.json;
        EXPECT_TRUE(error.contains(c.message)) << error.toStdString();
    }
}

TEST(ScenarioPlayer, PlaysHostEventsOnTimeAndSkipsUnknownOnes) {
    TestHost env;
    QStringList reports;
    ScenarioPlayer player(env.clock(), [&](const QString& text) { reports.append(text); });
    player.bindHost(env.host());
    player.setOutputDir(env.home() + "/out");
    player.addStateSection([&](QJsonObject& line) { line["locked"] = env.host().screenLock().isLocked(); });
    ASSERT_TRUE(player.loadJson(R"({"events": [
        {"at": 0, "event": "screens", "screens": [{"frame": [0, 0, 1512, 982], "safeAreaTop": 32, "builtIn": true}]},
        {"at": 1, "event": "lock"},
        {"at": 1.5, "event": "dance"},
        {"at": 2, "event": "state", "label": "locked"},
        {"at": 3, "event": "unlock"},
        {"at": 4, "event": "state"}]})"));
    player.start();
    // The unknown event has been reported by the time start returns, before the clock reaches 1.5
    // s.
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0], "scenario: unknown event \"dance\" at 1.5 s — skipped");

    // 1.2 s is past the lock at 1 and before the state line at 2.
    env.clock().advance(1.2);
    EXPECT_TRUE(env.host().screenLock().isLocked());
    ASSERT_EQ(env.host().screens().all().size(), 1);
    EXPECT_EQ(env.host().screens().all()[0].safeAreaTop, 32);
    // Now at 6.2 s: the state line at 2 saw the lock, the one at 4 came after the unlock at 3.
    env.clock().advance(5);

    QFile file(env.home() + "/out/state.jsonl");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto lines = file.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    const auto first = QJsonDocument::fromJson(lines[0]).object();
    EXPECT_EQ(first["label"].toString(), "locked");
    EXPECT_TRUE(first["locked"].toBool());
    EXPECT_FALSE(QJsonDocument::fromJson(lines[1]).object()["locked"].toBool());
}
