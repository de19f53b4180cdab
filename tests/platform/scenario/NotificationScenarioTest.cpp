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
