#include "platform/scenario/NotificationScenario.h"
#include "platform/scenario/ScenarioPlayer.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

// A "notification" whose age lies beyond any clock is refused in words like
// any other bad field, never turned into a time by an overflowing sum.
TEST(NotificationScenario, AnAgeBeyondAnyClockIsABadField) {
    TestHost env;
    QStringList reports;
    ScenarioPlayer player(env.clock(), [&](const QString& text) { reports.append(text); });
    NotificationScenario::bind(player, env.host(), [] { return QJsonValue(); });
    const struct {
        const char* ago;
        bool refused;
    } cases[] = {
        {"0", false}, {"3600", false}, {"-1", true}, {"1e308", true}, {"1e16", true},
    };
    int id = 0;
    for (const auto& c : cases) {
        reports.clear();
        ASSERT_TRUE(player.loadJson(QByteArray(R"({"events": [{"event": "notification", "app": "com.a.b", "id": )") +
                                    QByteArray::number(++id) + R"(, "ago": )" + c.ago + "}]}"));
        player.start();
        env.clock().advance(1);
        if (!c.refused) {
            EXPECT_TRUE(reports.isEmpty()) << c.ago << ": " << reports.join("\n").toStdString();
            continue;
        }
        ASSERT_EQ(reports.size(), 1) << c.ago;
        EXPECT_TRUE(reports[0].startsWith(R"(scenario: "notification" needs "ago")")) << reports[0].toStdString();
    }
}

// An installed application with "startAfter" joins the running ones that
// many seconds after it is opened; without one an open never starts it. A
// start time that is no number of seconds up to an hour is refused.
TEST(NotificationScenario, AnInstalledApplicationStartsAfterItsDelay) {
    TestHost env;
    QStringList reports;
    ScenarioPlayer player(env.clock(), [&](const QString& text) { reports.append(text); });
    NotificationScenario::bind(player, env.host(), [] { return QJsonValue(); });
    ASSERT_TRUE(player.loadJson(R"({"events": [{"event": "apps", "apps": [
        {"bundleID": "com.spotify.client", "name": "Spotify.app", "path": "/Applications/Spotify.app",
         "startAfter": 2},
        {"bundleID": "com.apple.Music", "name": "Music.app", "path": "/System/Applications/Music.app"}]}]})"));
    player.start();
    env.clock().advance(1);
    EXPECT_TRUE(reports.isEmpty()) << reports.join("\n").toStdString();
    auto& workspace = env.host().workspace();
    auto& running = env.host().runningApplications();
    EXPECT_TRUE(workspace.openApplication("/Applications/Spotify.app"));
    EXPECT_TRUE(workspace.openApplication("/System/Applications/Music.app"));
    env.clock().advance(1.99);
    EXPECT_FALSE(running.isRunning("com.spotify.client"));
    env.clock().advance(0.01);
    EXPECT_TRUE(running.isRunning("com.spotify.client"));
    env.clock().advance(60);
    EXPECT_FALSE(running.isRunning("com.apple.Music"));
    EXPECT_EQ(workspace.launched(), (QStringList{"/Applications/Spotify.app", "/System/Applications/Music.app"}));

    for (const char* bad : {"-1", "\"2\"", "3601"}) {
        reports.clear();
        ASSERT_TRUE(player.loadJson(QByteArray(R"({"events": [{"event": "apps", "apps": [{"bundleID": "a.b",
            "name": "B.app", "path": "/Applications/B.app", "startAfter": )") +
                                    bad + "}]}]}"));
        player.start();
        env.clock().advance(1);
        ASSERT_EQ(reports.size(), 1) << bad;
        EXPECT_TRUE(reports[0].startsWith(R"(scenario: "apps" needs "apps.startAfter")")) << reports[0].toStdString();
    }
}
