#include "lockscreen/MusicBeat.h"
#include "support/ImageChecks.h"
#include "support/ScenarioRun.h"
#include "support/TestHost.h"
#include "ui/FrameTime.h"

#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>

// The painted scenes drawn by the program's "render" event: the picture and
// the record of the frame's time, level and what its builder made.

namespace {

// At 800000000.25 s the made-up beat is half-way between two jumps:
// 0.8 × e^(−5 × 0.5); the scene time is that date modulo 10000.
const QByteArray kScenario = R"({"events": [
    {"at": 1, "event": "render", "view": "scene", "style": "waves", "size": [400, 260], "frozenAt": 800000000.25,
        "playing": true, "palette": {"colors": ["#ff2d55", "#0a84ff"]}},
    {"at": 1, "event": "render", "view": "scene", "style": "aurora", "size": [400, 260], "centre": [200, 100],
        "side": 100, "frozenAt": 800000000.25, "playing": true},
    {"at": 1, "event": "render", "view": "scene", "style": "contours", "size": [400, 260], "centre": [200, 100],
        "side": 100, "frozenAt": 800000000.25, "playing": false},
    {"at": 1, "event": "render", "view": "scene", "style": "orbit", "size": [400, 260], "centre": [200, 100],
        "side": 100, "frozenAt": 800000000.25, "playing": true},
    {"at": 1, "event": "render", "view": "scene", "style": "vinyl", "size": [400, 260], "centre": [200, 100],
        "side": 100, "frozenAt": 800000000.25, "playing": true},
    {"at": 1, "event": "render", "view": "scene", "style": "orbit", "size": [400, 260], "centre": [200, 100],
        "side": 100, "frozenAt": 800000000.25, "playing": true},
    {"at": 1, "event": "render", "view": "scene", "style": "waves", "size": [400, 260], "playing": true},
    {"at": 1, "event": "render", "view": "scene", "style": "disco"},
    {"at": 1, "event": "render", "view": "scene", "size": [0, 10]},
    {"at": 1, "event": "render", "view": "scene", "centre": "middle"},
    {"at": 1, "event": "render", "view": "scene", "side": -1},
    {"at": 1, "event": "render", "view": "scene", "playing": "yes"},
    {"at": 1, "event": "render", "view": "scene", "frozenAt": "noon"},
    {"at": 1, "event": "render", "view": "scene", "palette": {"colors": [1]}}]})";

QJsonObject record(const ScenarioRun& run, int step) {
    QFile file(run.out + QString("/scene-%1.json").arg(step));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

}  // namespace

TEST(LockScreenSceneScenario, RenderEventsPaintEachSceneAndRecordItsFrame) {
    TestHost env;
    const ScenarioRun run = ScenarioRun::start(env.home(), kScenario);

    const double beat = 0.8 * std::exp(-2.5);
    const double t = std::fmod(800000000.25, 10000.0);
    const struct {
        int step;
        double t, level;
        int points, rings, dots;
    } cases[] = {
        // Nine lines of 0, 8, …, 400: the width falls on the step.
        {0, t, beat, 9 * 51, 0, 0},
        // Three curtains: the corner, 0…396 along the top and 400…4 back.
        {1, t, beat, 3 * (1 + 34 + 34), 0, 0},
        // Paused: a quarter of the time and no pulse.
        {2, t / 4, 0, -1, -1, 0},
        {3, t, beat, 0, 0, 360},
        // Not a scene: synthwave, which makes no counted points.
        {4, t, beat, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        const QJsonObject r = record(run, c.step);
        ASSERT_FALSE(r.isEmpty()) << run.errors.toStdString();
        EXPECT_NEAR(r["t"].toDouble(), c.t, 1e-6);
        EXPECT_NEAR(r["L"].toDouble(), c.level, 1e-9);
        if (c.points >= 0) {
            EXPECT_EQ(r["points"].toInt(), c.points);
        }
        if (c.rings >= 0) {
            EXPECT_EQ(r["rings"].toInt(), c.rings);
        }
        EXPECT_EQ(r["dots"].toInt(), c.dots);
        EXPECT_EQ(QImage(run.out + QString("/scene-%1.png").arg(c.step)).size(), QSize(400, 260));
    }
    // Contours fill the diagonal with rings of 14 apart from 62 out.
    const QJsonObject contours = record(run, 2);
    EXPECT_EQ(contours["rings"].toInt(), int(std::ceil((0.7 * std::hypot(400, 260) - 62) / 14)));
    EXPECT_EQ(contours["points"].toInt(), contours["rings"].toInt() * 159);

    // The palette given: the first line in its first colour, over black.
    const QImage waves(run.out + "/scene-0.png");
    const auto red = [](const QColor& c) { return c.red() > 150 && c.green() < 80 && c.blue() < 120; };
    EXPECT_GT(ImageChecks::count(waves, red, {0, 140, 400, 120}), 100) << "the first line in the first colour";
    EXPECT_EQ(ImageChecks::count(waves, red, {0, 0, 400, 100}), 0) << "black above the lines";

    EXPECT_EQ(QImage(run.out + "/scene-3.png"), QImage(run.out + "/scene-5.png")) << "one date, one picture";

    // A live frame: the clock's time, and with no tap the made-up beat of that moment.
    const QJsonObject live = record(run, 6);
    ASSERT_FALSE(live.isEmpty());
    const double phase = 2 * live["t"].toDouble() - std::floor(2 * live["t"].toDouble());
    EXPECT_NEAR(live["L"].toDouble(), 0.8 * std::exp(-5 * phase), 1e-3);

    for (const char* field : {"style", "size", "centre", "side", "playing", "frozenAt", "palette"})
        EXPECT_TRUE(run.errors.contains(QString(R"(scenario: "render" needs "%1")").arg(field)))
            << field << "\n"
            << run.errors.toStdString();
    for (int step = 7; step <= 13; ++step) EXPECT_FALSE(QFile::exists(run.out + QString("/scene-%1.png").arg(step)));
}

TEST(LockScreenSceneScenario, TheStateLineShowsTheBeatTheLockScreenHears) {
    TestHost env;
    const ScenarioRun run = ScenarioRun::start(env.home(), R"({"events": [
        {"at": 0, "event": "screens", "screens": [{"id": 1, "builtIn": true, "frame": [0, 0, 1512, 982],
            "safeAreaTop": 32, "auxiliaryTopLeft": [0, 950, 660, 32], "auxiliaryTopRight": [852, 950, 660, 32]}]},
        {"at": 0.5, "event": "defaults", "key": "lockScreenRealBeat", "value": true},
        {"at": 1, "event": "queue", "player": "spotify", "tracks": [{"id": "spotify:track:tide", "title": "Tide",
            "artist": "Mira Vale", "album": "Shore", "duration": 200}], "position": 10, "playing": true},
        {"at": 3, "event": "state", "label": "unlocked"},
        {"at": 4, "event": "lock"},
        {"at": 5, "event": "audioTap", "tone": {"amplitude": 0.5, "hz": 80, "seconds": 0.5}},
        {"at": 5, "event": "state", "label": "tone"},
        {"at": 5, "event": "render", "view": "scene", "style": "orbit", "size": [300, 200]},
        {"at": 8, "event": "state", "label": "quiet"}]})");
    ASSERT_EQ(run.states.size(), 3) << run.errors.toStdString();
    const auto beat = [&](int i) { return run.states[i]["lockScreen"].toObject()["beat"].toObject(); };

    EXPECT_EQ(beat(0)["running"], false) << "nothing listens before the lock screen shows";
    // Locked with music: the tap listens, and a loud tone is the level, near full.
    EXPECT_EQ(beat(1)["running"], true) << run.errors.toStdString();
    EXPECT_GT(beat(1)["level"].toDouble(), 0.9);
    EXPECT_NEAR(record(run, 0)["L"].toDouble(), beat(1)["level"].toDouble(), 1e-6) << "the live scene's level";
    // Three quiet seconds: the made-up beat of the line's moment, although the tap runs.
    EXPECT_EQ(beat(2)["running"], true);
    const QDateTime time = QDateTime::fromString(run.states[2]["time"].toString(), Qt::ISODateWithMs);
    ASSERT_TRUE(time.isValid());
    EXPECT_NEAR(beat(2)["level"].toDouble(), MusicBeat::madeUpBeat(FrameTime::of(time)), 0.01);
}
