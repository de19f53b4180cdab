#include "support/ImageChecks.h"
#include "support/ScenarioRun.h"
#include "support/TestHost.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

// The settings' lock-screen miniature drawn by the program's "render" event,
// with the playing track's cover, and the record of the texts it drew.

namespace {

const QByteArray kScenario = R"({"events": [
    {"at": 0, "event": "nowPlaying", "title": "Night Drive", "artist": "The Lanterns", "duration": 214,
        "position": 64, "playing": true, "artwork": "cover.png"},
    {"at": 0, "event": "render", "view": "lockStyle", "style": "bubble", "width": 140, "still": true},
    {"at": 1, "event": "render", "view": "lockStyle", "style": "poster", "font": "serif", "still": true},
    {"at": 1, "event": "render", "view": "lockStyle", "style": "poster", "font": "serif", "still": true},
    {"at": 1, "event": "render", "view": "lockStyle", "width": 2000},
    {"at": 1, "event": "render", "view": "lockStyle", "style": "gothic"},
    {"at": 1, "event": "render", "view": "lockStyle", "font": "fraktur"},
    {"at": 1, "event": "render", "view": "lockStyle", "still": "yes"},
    {"at": 1, "event": "render", "view": "lockStyles"}]})";

}  // namespace

TEST(LockStyleThumbScenario, RenderEventsDrawTheMiniatureWithTheTracksCoverAndRecordItsTexts) {
    TestHost env;
    QImage cover(40, 40, QImage::Format_RGB32);
    cover.fill(QColor(255, 0, 0));
    ASSERT_TRUE(cover.save(env.home() + "/cover.png"));
    const ScenarioRun run = ScenarioRun::start(env.home(), kScenario);

    // 140 wide, 87.5 high: the bubble's cover in the middle, read in before
    // the picture is drawn, at once as the track comes.
    const QImage bubble(run.out + "/lockStyle-0.png");
    ASSERT_EQ(bubble.size(), QSize(140, 88)) << run.errors.toStdString();
    const QColor middle = ImageChecks::at(bubble, 70, 44);
    EXPECT_TRUE(middle.red() > 200 && middle.green() < 60 && middle.alpha() > 200) << middle.name().toStdString();
    const QJsonObject bubbleRecord = run.record("lockStyle-0.json");
    EXPECT_EQ(bubbleRecord["style"].toString(), "bubble");
    EXPECT_EQ(bubbleRecord["font"].toString(), "standard");
    ASSERT_EQ(bubbleRecord["texts"].toArray().size(), 1);
    const QJsonObject clock = bubbleRecord["texts"].toArray()[0].toObject();
    EXPECT_EQ(clock["text"].toString(), "9:41");
    EXPECT_DOUBLE_EQ(clock["pointSize"].toDouble(), 9.63);  // 0.11 × 87.5, in hundredths

    // The stage's width by default; one moment, one picture.
    const QImage poster(run.out + "/lockStyle-1.png");
    ASSERT_EQ(poster.size(), QSize(190, 119));
    EXPECT_EQ(poster, QImage(run.out + "/lockStyle-2.png"));
    EXPECT_EQ(run.recordedTexts("lockStyle-1.json"), (QStringList{"9:41", "Paper Lantern", "Artist"}));

    for (const char* field : {"width", "style", "font", "still", "view"})
        EXPECT_TRUE(run.errors.contains(QString(R"(scenario: "render" needs "%1")").arg(field)))
            << field << "\n"
            << run.errors.toStdString();
    for (int step = 3; step <= 7; ++step) EXPECT_FALSE(QFile::exists(run.out + QString("/lockStyle-%1.png").arg(step)));
}
