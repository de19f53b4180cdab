#include "platform/Sounds.h"
#include "platform/Workspace.h"
#include "platform/scenario/ScenarioPlayer.h"
#include "support/TestHost.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

TEST(ServiceRequests, StateLinesShowWhatWasOpenedLaunchedAndPlayed) {
    TestHost env;
    ScenarioPlayer player(env.clock(), [](const QString&) {});
    player.bindHost(env.host());
    player.setOutputDir(env.home() + "/out");
    player.writeState();

    Host& host = env.host();
    host.workspace().open(QUrl("x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles"));
    host.workspace().open(QUrl("https://accounts.spotify.com/authorize?x=1"));
    host.workspace().launch("com.spotify.client");
    host.sounds().play("Glass");
    host.sounds().play("Ping");
    player.writeState();

    QFile file(env.home() + "/out/state.jsonl");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto lines = file.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    const auto before = QJsonDocument::fromJson(lines[0]).object();
    for (const char* key : {"opened", "launched", "sounds"})
        EXPECT_EQ(before[key].toArray(), QJsonArray()) << key << " is there, empty, before any request";
    const auto after = QJsonDocument::fromJson(lines[1]).object();
    EXPECT_EQ(after["opened"].toArray(),
              QJsonArray({"x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles",
                          "https://accounts.spotify.com/authorize?x=1"}));
    EXPECT_EQ(after["launched"].toArray(), QJsonArray({"com.spotify.client"}));
    EXPECT_EQ(after["sounds"].toArray(), QJsonArray({"Glass", "Ping"}));
}
