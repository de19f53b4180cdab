#include "support/ImageChecks.h"
#include "support/ScenarioRun.h"
#include "support/TestHost.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

// The settings previews drawn by the program's "render" event, through the
// program's own card painters, while the live island plays nothing.

namespace {

const QByteArray kScenario = R"({"events": [
    {"at": 0, "event": "defaults", "key": "showLyrics", "value": false},
    {"at": 1, "event": "render", "view": "preview", "scene": "music", "step": 1},
    {"at": 1, "event": "render", "view": "preview", "scene": "widgets", "step": 1},
    {"at": 1, "event": "render", "view": "preview", "scene": "music", "step": 4},
    {"at": 1, "event": "render", "view": "preview", "scene": "radio"},
    {"at": 1.5, "event": "state", "label": "drawn"}]})";

}  // namespace

TEST(PreviewRenderScenario, RendersAStageAndARecordOfItsTexts) {
    TestHost env;
    const ScenarioRun run = ScenarioRun::start(env.home(), kScenario);
    ASSERT_EQ(run.states.size(), 1) << run.errors.toStdString();
    EXPECT_EQ(run.states[0]["model"].toObject()["nowPlaying"], QJsonValue::Null) << "the live island plays nothing";

    // The music card open on the sample track, without lyrics as the user chose.
    const QImage music(run.out + "/preview-0.png");
    ASSERT_EQ(music.size(), QSize(522, 132));
    bool title = false;
    for (const auto& text : run.record("preview-0.json")["texts"].toArray()) {
        const QJsonObject o = text.toObject();
        title = title ||
                (o.contains("full") ? o["full"] : o["text"]).toString() == "Lanterns over the harbour, one last time";
    }
    EXPECT_TRUE(title) << "the record holds the sample track's title";

    const QImage widgets(run.out + "/preview-1.png");
    ASSERT_EQ(widgets.size(), QSize(522, 132));
    EXPECT_NE(widgets, music);

    EXPECT_TRUE(run.errors.contains(R"(scenario: "render" needs "step")")) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains(R"(scenario: "render" needs "scene")")) << run.errors.toStdString();
    EXPECT_FALSE(QFile::exists(run.out + "/preview-2.png"));
    EXPECT_FALSE(QFile::exists(run.out + "/preview-3.png"));
}

// The Lock Screen section's stage: the chosen style's miniature, with the
// loop's sample cover drawn (not its placeholder), beside the style's name.
TEST(PreviewRenderScenario, TheLockScreenStageShowsTheStylesMiniature) {
    TestHost env;
    const ScenarioRun run = ScenarioRun::start(env.home(), R"({"events": [
        {"at": 0, "event": "defaults", "key": "lockScreenStyle", "value": "vinyl"},
        {"at": 1, "event": "render", "view": "preview", "scene": "lockScreen", "step": 0},
        {"at": 1, "event": "render", "view": "preview", "scene": "lockScreen", "step": 1},
        {"at": 1.5, "event": "state", "label": "drawn"}]})");
    ASSERT_EQ(run.states.size(), 1) << run.errors.toStdString();
    for (const int step : {0, 1}) {
        SCOPED_TRACE(step);
        const QString base = "preview-" + QString::number(step);
        const QImage image(run.out + "/" + base + ".png");
        ASSERT_EQ(image.size(), QSize(522, 132));
        const QStringList drawn = run.recordedTexts(base + ".json");
        EXPECT_TRUE(drawn.contains("9:41")) << drawn.join(", ").toStdString();
        EXPECT_TRUE(drawn.contains("Vinyl")) << drawn.join(", ").toStdString();
        // The miniature's spot (190 × 118.75, left of the name, in the
        // middle) is drawn over: almost nothing keeps the stage's fill.
        const auto stageFill = [](const QColor& c) { return c == QColor::fromRgb(14, 14, 16); };
        EXPECT_LT(ImageChecks::count(image, stageFill, QRect(60, 20, 160, 92)), 20);
    }
}
