/*
 * Plays one script of screens, settings and renders, then checks the edge glow in two ways: as
 * layout values in the state lines and as lit pixels in the written pictures. The two states are
 * taken before and after the glow setting becomes "joined", so they show the default and the
 * joined layout of the same pair of screens. The renders fall between them and use that setting
 * unless they name a mode. Wrong events come with or after the good ones and must leave an error
 * in the run's output.
 */
#include "support/ImageChecks.h"
#include "support/ScenarioRun.h"
#include "support/TestHost.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>

#include <gtest/gtest.h>

// The edge glow drawn by the program's "render" event, and the lock
// screen's part of the state lines, for a notched screen beside a larger one.

namespace {

// The screens stand side by side: the first spans x 0 to 1512, the second 1512 to 3432. The
// auxiliary areas leave x 660 to 852 free, which is the housing, 192 wide and 32 high. Both faulty
// "screens" events come after the last state and render, so they cannot disturb what those show.
const QByteArray kScenario = R"({"events": [
    {"at": 0, "event": "screens", "screens": [
        {"id": 1, "builtIn": true, "frame": [0, 0, 1512, 982], "safeAreaTop": 32,
         "auxiliaryTopLeft": [0, 950, 660, 32], "auxiliaryTopRight": [852, 950, 660, 32]},
        {"id": 2, "frame": [1512, 0, 1920, 1080], "main": true}]},
    {"at": 0.5, "event": "state", "label": "unset"},
    {"at": 1, "event": "defaults", "key": "lockScreenGlow", "value": "joined"},
    {"at": 1, "event": "render", "view": "glow", "display": 1, "frozenAt": 800000000,
        "palette": {"colors": ["#ff2d55", "#0a84ff"]}},
    {"at": 1, "event": "render", "view": "glow", "display": 1, "frozenAt": 800000000,
        "palette": {"colors": ["#ff2d55", "#0a84ff"]}},
    {"at": 1, "event": "render", "view": "glow", "size": [480, 270], "frozenAt": 800000000},
    {"at": 1, "event": "render", "view": "glow", "display": 1, "mode": "off"},
    {"at": 1, "event": "render", "view": "glow", "mode": "sideways"},
    {"at": 1, "event": "render", "view": "glow", "size": [5000, 10]},
    {"at": 1, "event": "render", "view": "glow", "palette": {"colors": ["not a colour"]}},
    {"at": 1, "event": "render", "view": "hologram"},
    {"at": 1.5, "event": "state", "label": "joined"},
    {"at": 2, "event": "screens", "screens": [{"id": 1, "frame": [0, 0, 800, 600], "main": true},
        {"id": 2, "frame": [800, 0, 800, 600], "main": true}]},
    {"at": 2, "event": "screens", "screens": [{"id": 1, "frame": [0, 0, 800, 600], "main": "yes"}]}]})";

// The index is a position in the "displays" array, not a screen id: 0 is screen 1 and 1 is screen
// 2.
QJsonObject glow(const QJsonObject& state, int index) {
    return state["lockScreen"].toObject()["displays"].toArray()[index].toObject()["glow"].toObject();
}

}  // namespace

TEST(LockScreenGlowScenario, RenderEventsDrawEachDisplaysGlowAndStateLinesLayItOut) {
    TestHost env;
    const ScenarioRun run = ScenarioRun::start(env.home(), kScenario);
    ASSERT_EQ(run.states.size(), 2) << run.errors.toStdString();

    // The whole object is compared, so an extra key in the glow's state fails here too.
    EXPECT_EQ(glow(run.states[0], 0),
              (QJsonObject{{"mode", "off"}, {"centre", QJsonArray{0.5, 0.5}}, {"sharedEdges", QJsonArray{}}}));
    const QJsonObject builtIn = glow(run.states[1], 0), studio = glow(run.states[1], 1);
    EXPECT_EQ(builtIn["mode"], "joined");
    EXPECT_EQ(builtIn["sharedEdges"], QJsonArray{"right"});
    EXPECT_EQ(studio["sharedEdges"], QJsonArray{"left"});
    // The joined glow is centred on both screens together: 3432 / 2 = 1716. Written as a fraction
    // of the first screen's width that is about 1.135, so a centre may lie beyond 1.
    EXPECT_DOUBLE_EQ(builtIn["centre"].toArray()[0].toDouble(), 1716.0 / 1512);
    EXPECT_EQ(run.states[1]["lockScreen"].toObject()["displays"].toArray()[1].toObject()["display"], 2);

    // The notched screen, joined on its right: its glow follows the dip and stops at the shared edge.
    const QImage first(run.out + "/glow-0.png");
    ASSERT_EQ(first.size(), QSize(1512, 982));
    const auto lit = [](const QColor& c) { return c.alpha() > 60; };
    // The strip holds 400 pixels in rows 30 to 33, at the housing's lower edge. More than 300 lit
    // means that all four rows take part.
    EXPECT_GT(ImageChecks::count(first, lit, {700, 30, 100, 4}), 300) << "under the housing";
    EXPECT_EQ(ImageChecks::count(first, lit, {700, 0, 100, 4}), 0) << "across the housing";
    EXPECT_EQ(ImageChecks::count(first, lit, {1506, 300, 6, 300}), 0) << "the shared edge";
    EXPECT_GT(ImageChecks::count(first, lit, {0, 300, 6, 300}), 300) << "the outer edge";
    EXPECT_EQ(first, QImage(run.out + "/glow-1.png")) << "one date, one picture";

    // No display named: the screen marked main, at the size asked for.
    const QImage main(run.out + "/glow-2.png");
    ASSERT_EQ(main.size(), QSize(480, 270));
    // This render names no mode either, so the stored "joined" applies and the left edge, shared
    // with the first screen, stays dark.
    EXPECT_EQ(ImageChecks::count(main, lit, {0, 100, 4, 70}), 0) << "the main screen's shared left edge";
    EXPECT_GT(ImageChecks::count(main, lit, {476, 100, 4, 70}), 100);

    const QImage off(run.out + "/glow-3.png");
    // Mode "off" overrides the stored "joined", yet a picture is still written; it is just empty.
    ASSERT_FALSE(off.isNull());
    EXPECT_TRUE(ImageChecks::fullyTransparent(off));

    for (const char* field : {"mode", "size", "palette", "view"})
        EXPECT_TRUE(run.errors.contains(QString(R"(scenario: "render" needs "%1")").arg(field)))
            << field << "\n"
            << run.errors.toStdString();
    for (int step = 4; step <= 7; ++step) EXPECT_FALSE(QFile::exists(run.out + QString("/glow-%1.png").arg(step)));

    EXPECT_TRUE(run.errors.contains(R"(scenario: "screens" marks more than one screen "main")"))
        << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains(R"(scenario: "screens" screen 1: "main" must be true or false)"))
        << run.errors.toStdString();
}
