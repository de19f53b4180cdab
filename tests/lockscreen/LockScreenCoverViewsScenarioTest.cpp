/*
 * Runs a scripted scenario through the program and judges the pictures it writes by single pixels.
 * The test first saves a plain red cover in the temporary home, because the script's track names
 * it as artwork, then starts the run and loads each picture from the output folder. Probe points
 * are worked out from the 800 × 500 canvas, so a change to the drawing's proportions moves them.
 * Refused events are checked by their error text and by the absence of a picture.
 */
#include "support/ImageChecks.h"
#include "support/ScenarioRun.h"
#include "support/TestHost.h"

#include <QFile>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

// The vinyl record and the visualizer ring drawn by the program's "render"
// event from the model's track and its cover, at a fixed date.

namespace {

// The number in a picture's file name is the place of its "render" event among the renders, from
// 0, without the "nowPlaying" event: vinyl-2 is the paused record. A new render in the middle
// therefore shifts the later names used below.
const QByteArray kScenario = R"({"events": [
    {"at": 0, "event": "nowPlaying", "title": "Night Drive", "artist": "The Lanterns", "duration": 214,
        "position": 64, "playing": true, "artwork": "cover.png"},
    {"at": 1, "event": "render", "view": "vinyl", "size": [800, 500], "frozenAt": 800000000},
    {"at": 1, "event": "render", "view": "vinyl", "size": [800, 500], "frozenAt": 800000000},
    {"at": 1, "event": "render", "view": "vinyl", "size": [800, 500], "frozenAt": 800000000, "playing": false},
    {"at": 1, "event": "render", "view": "visualizer", "size": [800, 500], "frozenAt": 800000000, "playing": false,
        "palette": {"colors": ["#ff2d55"]}},
    {"at": 1, "event": "render", "view": "visualizer", "size": [800, 500], "count": 0},
    {"at": 1, "event": "render", "view": "visualizer", "count": 2.5},
    {"at": 1, "event": "render", "view": "vinyl", "side": 0},
    {"at": 1, "event": "render", "view": "vinyl", "playing": "yes"}]})";

}  // namespace

TEST(LockScreenCoverViewsScenario, RenderEventsDrawTheRecordAndTheRingOfTheModelsTrack) {
    TestHost env;
    QImage cover(40, 40, QImage::Format_RGB32);
    cover.fill(QColor(255, 0, 0));
    ASSERT_TRUE(cover.save(env.home() + "/cover.png"));
    const ScenarioRun run = ScenarioRun::start(env.home(), kScenario);

    // The record of side 210 (0.42 × 500) centred: its square is (320.2, 103, 294, 294).
    const QImage playing(run.out + "/vinyl-0.png");
    // Two null images compare equal, so this size check must stop the test first if no picture was
    // written; otherwise the comparison below would pass on nothing.
    ASSERT_EQ(playing.size(), QSize(800, 500)) << run.errors.toStdString();
    EXPECT_EQ(playing, QImage(run.out + "/vinyl-1.png")) << "one date, one picture";
    const auto red = [](const QColor& c) { return c.red() > 200 && c.green() < 60 && c.alpha() > 200; };
    // x is 252, left of the record's edge at 320.2, so only the sleeve can colour this point.
    EXPECT_TRUE(red(ImageChecks::at(playing, 400 - 88 - 60, 250))) << "the sleeve shows the cover";
    // The record's centre is at 320.2 + 147 = 467.2, so this point lies 30 points right of it,
    // inside the label.
    EXPECT_TRUE(red(ImageChecks::at(playing, 467 + 30, 250))) << "so does the label";

    // Paused, the arm's head has left its place on the record.
    const QImage paused(run.out + "/vinyl-2.png");
    // The head's place as fractions of the record's square: (540.7, 326.4), cut to the pixel (540,
    // 326).
    const QPoint head(int(320.2 + 0.75 * 294), int(103 + 0.76 * 294));
    const auto metal = [](const QColor& c) { return c.alpha() > 200 && c.red() > 150 && c.red() == c.blue(); };
    EXPECT_TRUE(metal(ImageChecks::at(playing, head.x(), head.y())));
    EXPECT_FALSE(metal(ImageChecks::at(paused, head.x(), head.y())));

    const QImage ring(run.out + "/visualizer-3.png");
    ASSERT_EQ(ring.size(), QSize(800, 500));
    // A resting bar at 3 o'clock: from 115 to 121.3 points out, in the palette's colour.
    const QColor bar = ImageChecks::at(ring, 400 + 118, 250);
    // The probe is 118 points right of the centre, inside the bar's 115 to 121.3. The colour is
    // the palette's #ff2d55, with a tolerance of 10.
    EXPECT_TRUE(ImageChecks::near(bar, QColor(255, 45, 85), 10)) << bar.name().toStdString();
    EXPECT_TRUE(ImageChecks::fullyTransparent(QImage(run.out + "/visualizer-4.png")));

    for (const char* field : {"count", "side", "playing"})
        EXPECT_TRUE(run.errors.contains(QString(R"(scenario: "render" needs "%1")").arg(field)))
            << field << "\n"
            << run.errors.toStdString();
    EXPECT_FALSE(QFile::exists(run.out + "/visualizer-5.png"));
    EXPECT_FALSE(QFile::exists(run.out + "/vinyl-6.png"));
}
