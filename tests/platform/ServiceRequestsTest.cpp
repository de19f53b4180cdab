/*
 * Checks that requests made of the test host, namely opened addresses, launched programs, sounds
 * and alerts, show up in the scenario player's state lines. One line is written before the
 * requests and one after, and the test examines both. Text typed into an alert's field must stay
 * out of the line.
 */
#include "platform/scenario/ScenarioPlayer.h"
#include "platform/sim/SimAlerts.h"
#include "platform/sound/Sounds.h"
#include "platform/workspace/Workspace.h"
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
    // Scripts the next alert to answer 1, "Cancel", and to type this text, so that there is
    // something to look for in the line.
    env.host().alerts().enqueue({1, "not-a-real-password"});
    SecureField field("Password", QSizeF(220, 24));
    EXPECT_EQ(host.alerts().run(
                  Alert{"Set unlock password", "Your login password.", {"Save", "Cancel"}, true, QString(), QSizeF()},
                  &field),
              1);
    // Nothing is scripted for this one and it names no buttons, so its entry must have an empty
    // button list.
    host.alerts().run(Alert{"Unlock password deleted", QString(), {}, false, QString(), QSizeF()});
    player.writeState();

    QFile file(env.home() + "/out/state.jsonl");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Trimming removes the last line feed, which would otherwise give an extra, empty entry.
    const auto lines = file.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    const auto before = QJsonDocument::fromJson(lines[0]).object();
    for (const char* key : {"opened", "launched", "sounds", "alerts"})
        EXPECT_EQ(before[key].toArray(), QJsonArray()) << key << " is there, empty, before any request";
    const auto after = QJsonDocument::fromJson(lines[1]).object();
    // Addresses are kept whole, query included, and in the order of the calls.
    EXPECT_EQ(after["opened"].toArray(),
              QJsonArray({"x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles",
                          "https://accounts.spotify.com/authorize?x=1"}));
    EXPECT_EQ(after["launched"].toArray(), QJsonArray({"com.spotify.client"}));
    EXPECT_EQ(after["sounds"].toArray(), QJsonArray({"Glass", "Ping"}));
    // Each alert as it was asked for (no buttons: the system's one); what was
    // typed into the field is nowhere in the line.
    EXPECT_EQ(
        after["alerts"].toArray(),
        QJsonArray(
            {QJsonObject{{"message", "Set unlock password"},
                         {"informative", "Your login password."},
                         {"buttons", QJsonArray{"Save", "Cancel"}}},
             QJsonObject{{"message", "Unlock password deleted"}, {"informative", ""}, {"buttons", QJsonArray()}}}));
    // Searches the raw line, so the text would be found under any key and not just among the
    // alerts.
    EXPECT_FALSE(lines[1].contains("not-a-real-password"));
}
