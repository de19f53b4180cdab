/*
 * Plays lock and unlock scenarios in the program and checks the lock-screen backdrop through the
 * reported states, the log and the snapshot files. States arrive in the order of the scenario's
 * state events, so the tests address them by index after asserting how many there are. The first
 * test follows the windows as screens come and go; the second looks at the drawn pictures and at a
 * click on one of them.
 */
#include "support/ScenarioRun.h"
#include "support/TestHost.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>

#include <gtest/gtest.h>

// The program locks while Spotify plays on two numbered screens and one the
// desktop gives no number, loses a screen while locked and unlocks.

namespace {

// Each state is asked for half a second or more after the change it reports. The second screens
// event lists just screen 1, which takes the other two away.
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

// A state without a backdrop gives an empty object, so the comparisons fail instead of crashing.
QJsonObject backdrop(const QJsonObject& state) { return state["backdrop"].toObject(); }

}  // namespace

TEST(LockScreenBackdropScenario, LockedWithMusicEachNumberedScreenGetsAWindowUntilUnlock) {
    TestHost env;
    const ScenarioRun run = ScenarioRun::start(env.home(), kScenario);
    // The indexes below are 0 before, 1 locked, 2 unplugged and 3 unlocked.
    ASSERT_EQ(run.states.size(), 4) << run.errors.toStdString();
    // Music is already playing here, so playing alone must not create a window.
    EXPECT_EQ(backdrop(run.states[0]), (QJsonObject{{"showing", false}, {"windows", QJsonArray{}}}));

    const QJsonObject locked = backdrop(run.states[1]);
    EXPECT_EQ(locked["showing"], true);
    // Comparing the whole array fixes the order and the frames, and also proves that the
    // unnumbered Projector gets no window.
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
    // The id is the one display 1 had in the locked state.
    EXPECT_EQ(unplugged[0].toObject()["hostedViewId"], 1) << "the kept window keeps its view";

    const QJsonObject unlocked = backdrop(run.states[3]);
    EXPECT_EQ(unlocked["showing"], false);
    // Unlocking leaves the window in the list and takes only its view, unlike the state before the
    // first lock, where the list is empty.
    EXPECT_EQ(unlocked["windows"].toArray()[0].toObject()["hostedViewId"], QJsonValue()) << "kept, without a view";

    QStringList lines;
    // section(' ', 2) drops the first two space-separated fields of a log line, so "a b backdrop:
    // on Studio Display" becomes "backdrop: on Studio Display".
    for (const QString& line : run.log)
        if (line.contains(QRegularExpression(" backdrop: (on|lock-screen)"))) lines.append(line.section(' ', 2));
    // The program has no layer above the lock screen here, scenario or not.
    const QString unavailable = "backdrop: lock-screen layer unavailable";
    // Each "on" line follows its own notice about the layer. There were at most two windows, so
    // the third pair is Built-in Retina Display being announced again; Projector never appears.
    EXPECT_EQ(lines, (QStringList{unavailable, "backdrop: on Built-in Retina Display", unavailable,
                                  "backdrop: on Studio Display", unavailable, "backdrop: on Built-in Retina Display"}));
}

// Locked with music on two screens, the program draws each screen's
// backdrop into the snapshot, and a click on the drawn play button pauses
// the player.
TEST(LockScreenBackdropScenario, SnapshotsDrawEachScreensBackdropAndAClickOnPlayPauses) {
    // The play button of a 1512 × 982 screen sits at (756, 737) from its
    // top-left: 245 up from the bottom of the first screen.
    const QByteArray scenario = R"({"events": [
        {"at": 0, "event": "screens", "screens": [
            {"id": 1, "name": "Built-in Retina Display", "builtIn": true, "frame": [0, 0, 1512, 982]},
            {"id": 2, "name": "Studio Display", "frame": [1512, 0, 1920, 1080]}]},
        {"at": 0, "event": "launch", "app": "com.spotify.client"},
        {"at": 0, "event": "permission", "app": "com.spotify.client", "answer": "granted"},
        {"at": 0.5, "event": "queue", "player": "spotify", "playing": true,
            "tracks": [{"id": "spotify:track:1", "title": "Song", "artist": "Band", "duration": 200,
                        "artworkURL": "covers/none.png"}]},
        {"at": 1, "event": "trust", "trusted": true},
        {"at": 3, "event": "lock"},
        {"at": 3.5, "event": "snapshot"},
        {"at": 4, "event": "click", "x": 756, "y": 245},
        {"at": 5, "event": "state", "label": "clicked"},
        {"at": 6, "event": "unlock"},
        {"at": 6.5, "event": "snapshot"}]})";
    TestHost env;
    // The click at second 4 falls between the lock at 3 and the unlock at 6, and the state at 5
    // shows its effect.
    const ScenarioRun run = ScenarioRun::start(env.home(), scenario);
    ASSERT_EQ(run.states.size(), 1) << run.errors.toStdString();
    // Exactly one entry: a click handled twice would toggle playback back on.
    EXPECT_EQ(run.log.filter("click: lock screen play/pause").size(), 1) << run.log.join("\n").toStdString();
    EXPECT_EQ(run.states[0]["model"].toObject()["nowPlaying"].toObject()["isPlaying"], false);

    for (const int display : {1, 2}) {
        // File names hold the display and then the snapshot's number, so 0 is the snapshot taken
        // while locked.
        const QString base = QStringLiteral("backdrop-%1-0").arg(display);
        EXPECT_TRUE(QFile::exists(run.out + "/" + base + ".png")) << display;
        const QJsonObject record = run.record(base + ".json");
        ASSERT_FALSE(record.isEmpty()) << display;
        QStringList names;
        for (const auto& hit : record["hits"].toArray()) names.append(hit.toObject()["name"].toString());
        // Spotify without a login keeps no favourites: no star.
        EXPECT_EQ(names, (QStringList{"cover", "previous", "play", "next"})) << display;
    }
    // Number 1 is the second snapshot, taken half a second after the unlock.
    EXPECT_FALSE(QFile::exists(run.out + "/backdrop-1-1.png")) << "unlocked: no backdrop";
}
