/*
 * Plays timed JSON events into a run of the program on a test home, then checks the states, errors
 * and log lines the run hands back. Labelled "state" events take the snapshots, so a script has to
 * ask for one at the moment that matters. A second run on the same home shows what the first one
 * kept, and a separate script shows which drops are refused.
 */
#include "support/ScenarioRun.h"
#include "support/TestHost.h"

#include <QFile>
#include <QJsonArray>
#include <QMap>

#include <gtest/gtest.h>

// The drop window and the shelf driven through the harness, and the shelf
// found again by the next launch.

namespace {

// Spliced in as the first element of each "events" array, so the text after it has to start with a
// comma. The gap between the two auxiliary areas runs from x 660 to 852, centred on 756, and y
// counts upwards: 950 + 32 is the top edge, 982.
const QByteArray kScreens =
    R"({"at": 0, "event": "screens", "screens": [{"id": 1, "name": "Built-in", "builtIn": true,
        "frame": [0, 0, 1512, 982], "safeAreaTop": 32,
        "auxiliaryTopLeft": [0, 950, 660, 32], "auxiliaryTopRight": [852, 950, 660, 32]}]})";

// A label used twice keeps its last state. Looking up a label that was not recorded gives an empty
// object, whose frame is an empty array.
QMap<QString, QJsonObject> byLabel(const ScenarioRun& run) {
    QMap<QString, QJsonObject> states;
    for (const auto& state : run.states) states[state["label"].toString()] = state;
    return states;
}

QJsonArray frame(const QJsonObject& state) { return state["dropWindow"].toObject()["frame"].toArray(); }

}  // namespace

TEST(ShelfScenario, ArmsTakesADropAndRestoresTheShelfAtTheNextLaunch) {
    TestHost env;
    for (const auto* name : {"notes.txt", "photo.png"}) {
        QFile file(env.home() + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The drop at 4 names no files: it takes those the dragEnter at 3 brought.
    const ScenarioRun run = ScenarioRun::start(env.home(), R"({"events": [)" + kScreens + R"(,
        {"at": 1, "event": "state", "label": "rest"},
        {"at": 2, "event": "drag"},
        {"at": 2.1, "event": "state", "label": "armed"},
        {"at": 3, "event": "dragEnter", "files": ["notes.txt", "photo.png"], "urls": ["https://example.com/x"]},
        {"at": 3.2, "event": "dragMove"},
        {"at": 3.5, "event": "state", "label": "dropping"},
        {"at": 4, "event": "drop"},
        {"at": 4.1, "event": "state", "label": "dropped"},
        {"at": 5, "event": "release"},
        {"at": 5.1, "event": "state", "label": "released"},
        {"at": 6, "event": "dragEnter", "text": "just words"},
        {"at": 6.1, "event": "state", "label": "text"}
    ]})");
    EXPECT_FALSE(run.errors.contains("scenario:")) << run.errors.toStdString();
    auto states = byLabel(run);
    // Made at launch for the screen there then (without a notch), placed on the scenario's first screen.
    EXPECT_EQ(frame(states["rest"]), (QJsonArray{671, 960, 170, 22}));
    EXPECT_TRUE(states["armed"]["dropWindow"].toObject()["armed"].toBool());
    EXPECT_EQ(frame(states["armed"]), (QJsonArray{471, 852, 570, 130}));
    EXPECT_TRUE(states["dropping"]["isDropping"].toBool());
    // All three sizes stay centred on x 756 and touch the top edge: 521 + 470 / 2 = 756 and 812 +
    // 170 = 982.
    EXPECT_EQ(frame(states["dropping"]), (QJsonArray{521, 812, 470, 170}));
    EXPECT_EQ(states["dropping"]["model"].toObject()["islands"].toArray()[0].toObject()["content"], "dropping");
    EXPECT_FALSE(states["dropped"]["isDropping"].toBool());
    EXPECT_EQ(states["dropped"]["shelfFiles"].toArray(), (QJsonArray{"notes.txt", "photo.png"}));
    EXPECT_EQ(states["dropped"]["model"].toObject()["section"], "files");
    EXPECT_EQ(frame(states["released"]), (QJsonArray{671, 960, 170, 22}));
    EXPECT_FALSE(states["text"]["isDropping"].toBool());
    EXPECT_EQ(run.log.filter("shelf: drag arrived — 2 file(s)").size(), 1) << run.log.join("\n").toStdString();
    EXPECT_EQ(run.log.filter("shelf: drag arrived").size(), 1) << "text never arrives";
    EXPECT_EQ(run.log.filter("shelf: added 2 — 2 on the shelf").size(), 1);

    // This script only asks for a state, so the files it reports can only come from what the first
    // run saved in the home.
    const ScenarioRun again = ScenarioRun::start(env.home(), R"({"events": [)" + kScreens + R"(,
        {"at": 1, "event": "state", "label": "relaunched"}
    ]})");
    EXPECT_EQ(byLabel(again)["relaunched"]["shelfFiles"].toArray(), (QJsonArray{"notes.txt", "photo.png"}));
}

TEST(ShelfScenario, ADropWithNoDragOverTheWindowIsReportedAndDropsNothing) {
    TestHost env;
    QFile file(env.home() + "/notes.txt");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Never entered; entered and dropped, then dropped again; entered and left.
    const ScenarioRun run = ScenarioRun::start(env.home(), R"({"events": [)" + kScreens + R"(,
        {"at": 1, "event": "drag"},
        {"at": 1.5, "event": "drop", "files": ["notes.txt"]},
        {"at": 1.6, "event": "state", "label": "never entered"},
        {"at": 2, "event": "dragEnter", "files": ["notes.txt"]},
        {"at": 2.5, "event": "drop"},
        {"at": 3, "event": "drop"},
        {"at": 4, "event": "dragEnter", "text": "words"},
        {"at": 4.2, "event": "dragExit"},
        {"at": 4.5, "event": "drop"}
    ]})");
    // The drops at 1.5, 3 and 4.5 are skipped, even the first, which names a file itself. Counting
    // the bare prefix as well shows that nothing else was reported.
    const QString line = "scenario: \"drop\" without a \"dragEnter\" before it — skipped";
    EXPECT_EQ(run.errors.count(line), 3) << run.errors.toStdString();
    EXPECT_EQ(run.errors.count("scenario:"), 3) << run.errors.toStdString();
    EXPECT_EQ(byLabel(run)["never entered"]["shelfFiles"].toArray(), QJsonArray{});
    // Only the drop at 2.5 follows a live dragEnter.
    EXPECT_EQ(run.log.filter("shelf: added 1 — 1 on the shelf").size(), 1) << run.log.join("\n").toStdString();
}
