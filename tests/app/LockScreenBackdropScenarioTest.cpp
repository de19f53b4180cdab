/*
 * Plays one timed scenario through the program and checks the result twice: in the state lines it
 * prints and in its log. The state lines are read by position, so the order of the "state" events
 * in the scenario must match the indices 0 to 3 in the test. Each one is taken at least half a
 * second after the change it is meant to show.
 */
#include "support/ScenarioRun.h"
#include "support/TestHost.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <gtest/gtest.h>

// The program locks while Spotify plays on two numbered screens and one the
// desktop gives no number, loses a screen while locked and unlocks.

namespace {

// A "screens" event gives the whole set of displays, not a change to it: the second one lists only
// display 1, which is how displays 2 and 3 go away while the session is locked.
const QByteArray kScenario = R"({"events": [
    {"at": 0, "event": "screens", "screens": [
        {"id": 1, "name": "Built-in Retina Display", "builtIn": true, "frame": [0, 0, 1512, 982]},
        {"id": 2, "name": "Studio Display", "frame": [1512, 0, 1920, 1080]},
        {"id": 3, "name": "Projector", "frame": [-800, 0, 800, 600], "numbered": false}]},
    {"at": 0, "event": "launch", "app": "com.spotify.client"},
    {"at": 0, "event": "permission", "app": "com.spotify.client", "answer": "granted"},
    {"at": 0.5, "event": "queue", "player": "spotify", "playing": true,
        "tracks": [{"id": "spotify:track:1", "title": "Song", "artist": "Band", "duration": 200}]},
    {"at": 2, "event": "state", "label": "before"},
    {"at": 3, "event": "lock"},
    {"at": 3.5, "event": "state", "label": "locked"},
    {"at": 4, "event": "screens", "screens": [
        {"id": 1, "name": "Built-in Retina Display", "builtIn": true, "frame": [0, 0, 1512, 982]}]},
    {"at": 4.5, "event": "state", "label": "unplugged"},
    {"at": 5, "event": "unlock"},
    {"at": 5.5, "event": "state", "label": "unlocked"}]})";

QJsonObject backdrop(const QJsonObject& state) { return state["backdrop"].toObject(); }

}  // namespace

TEST(LockScreenBackdropScenario, LockedWithMusicEachNumberedScreenGetsAWindowUntilUnlock) {
    TestHost env;
    const ScenarioRun run = ScenarioRun::start(env.home(), kScenario);
    // Stops here if the run ended early, because the checks below index all four states.
    ASSERT_EQ(run.states.size(), 4) << run.errors.toStdString();
    EXPECT_EQ(backdrop(run.states[0]), (QJsonObject{{"showing", false}, {"windows", QJsonArray{}}}));

    // The whole array is compared, so a window for the unnumbered Projector, a different order or
    // a frame that differs from its screen's would each fail.
    const QJsonObject locked = backdrop(run.states[1]);
    EXPECT_EQ(locked["showing"], true);
    EXPECT_EQ(locked["windows"].toArray(), (QJsonArray{QJsonObject{{"display", 1},
                                                                   {"frame", QJsonArray{0, 0, 1512, 982}},
                                                                   {"inLockSpace", false},
                                                                   {"hostedViewId", 1}},
                                                       QJsonObject{{"display", 2},
                                                                   {"frame", QJsonArray{1512, 0, 1920, 1080}},
                                                                   {"inLockSpace", false},
                                                                   {"hostedViewId", 2}}}));

    const QJsonArray unplugged = backdrop(run.states[2])["windows"].toArray();
    ASSERT_EQ(unplugged.size(), 1);
    EXPECT_EQ(unplugged[0].toObject()["hostedViewId"], 1) << "the kept window keeps its view";

    const QJsonObject unlocked = backdrop(run.states[3]);
    EXPECT_EQ(unlocked["showing"], false);
    EXPECT_EQ(unlocked["windows"].toArray()[0].toObject()["hostedViewId"], QJsonValue()) << "kept, without a view";

    // Keeps the two kinds of backdrop line wanted here and cuts the first two space-separated
    // fields of each, so that the comparison covers the message alone.
    QStringList lines;
    for (const QString& line : run.log)
        if (line.contains(QRegularExpression(" backdrop: (on|lock-screen)"))) lines.append(line.section(' ', 2));
    // The program has no layer above the lock screen here, scenario or not.
    const QString unavailable = "backdrop: lock-screen layer unavailable";
    // The order counts: each "on" line follows its own "unavailable" line, and the built-in
    // display is named a second time after the Studio Display.
    EXPECT_EQ(lines, (QStringList{unavailable, "backdrop: on Built-in Retina Display", unavailable,
                                  "backdrop: on Studio Display", unavailable, "backdrop: on Built-in Retina Display"}));
}
