/*
 * Plays a scripted browser session and reads the state lines it wrote. The script opens two tabs,
 * closes one, switches JavaScript off and quits the browser, with a state line after each stage;
 * malformed events follow at the end, after the last line.
 */
#include "support/HostScenario.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using World = HostScenario;

}  // namespace

TEST(BrowserScenarioEvents, StateLinesShowThePlayingTabMoving) {
    World w;
    w.play(R"(
        {"at": 0, "event": "launch", "app": "com.google.Chrome"},
        {"at": 0, "event": "tab", "app": "com.google.Chrome", "url": "https://www.youtube.com/watch?v=a",
         "title": "Song - YouTube", "media": {"paused": false, "currentTime": 3, "duration": 200, "volume": 0.8},
         "buttons": ["next"]},
        {"at": 0, "event": "tab", "app": "com.google.Chrome", "index": 1, "url": "https://example.com/",
         "title": "News"},
        {"at": 1, "event": "state", "label": "one"},
        {"at": 3.5, "event": "state", "label": "two"},
        {"at": 4, "event": "closeTab", "app": "com.google.Chrome", "window": 0, "index": 1},
        {"at": 4, "event": "browser", "app": "com.google.Chrome", "javaScript": false},
        {"at": 4.5, "event": "state", "label": "three"},
        {"at": 5, "event": "terminate", "app": "com.google.Chrome"},
        {"at": 5.5, "event": "state", "label": "quit"},
        {"at": 6, "event": "tab", "app": "com.google.Chrome", "url": 5, "title": "x"},
        {"at": 6, "event": "tab", "app": "com.google.Chrome", "url": "u", "title": "x", "media": {"volume": 2}},
        {"at": 6, "event": "audioProcesses", "processes": [{"bundleID": "com.google.Chrome", "output": "yes"}]},
        {"at": 6, "event": "closeTab", "app": "com.google.Chrome", "index": 4}
    )");
    const auto lines = w.states();
    ASSERT_EQ(lines.size(), 4);
    // A missing key yields an empty object in Qt's JSON, so a wrong path shows as a failed
    // comparison, not a crash.
    const auto chrome = [&](int line) {
        return lines[line]["media"].toObject()["browsers"].toObject()["com.google.Chrome"].toObject();
    };
    const QJsonArray first = chrome(0)["tabs"].toArray();
    ASSERT_EQ(first.size(), 2);
    // The tab was opened at 0 s with its position at 3, and the line is written at 1 s: 3 + 1 = 4.
    EXPECT_EQ(first[0].toObject(), (QJsonObject{{"window", 0},
                                                {"index", 0},
                                                {"url", "https://www.youtube.com/watch?v=a"},
                                                {"title", "Song - YouTube"},
                                                {"paused", false},
                                                {"currentTime", 4},
                                                {"volume", 0.8}}));
    EXPECT_EQ(first[1].toObject()["paused"], QJsonValue::Null) << "a page without media";
    // At 3.5 s the same sum gives 3 + 3.5 = 6.5.
    EXPECT_EQ(chrome(1)["tabs"].toArray()[0].toObject()["currentTime"], 6.5) << "the tab moved on";
    // The tab at index 1 was closed at 4 s, half a second before this line.
    EXPECT_EQ(chrome(2)["tabs"].toArray().size(), 1);
    EXPECT_EQ(chrome(2)["javaScript"], false);
    EXPECT_TRUE(lines[3]["media"].toObject()["browsers"].toObject().isEmpty()) << "a browser that quit is gone";
    EXPECT_TRUE(lines[3]["media"].toObject().contains("players")) << "the players' part stays";
    // Four reports for the four events at 6 s: a number as the url, a volume of 2, a text where
    // "output" needs true or false, and a tab index that does not exist.
    EXPECT_EQ(w.reports.filter("scenario: ").size(), 4) << w.reports.join('\n').toStdString();
}
