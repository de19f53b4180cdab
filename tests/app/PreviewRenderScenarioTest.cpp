#include "support/ImageChecks.h"
#include "support/ScenarioRun.h"
#include "support/TestHost.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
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

QJsonArray texts(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object()["texts"].toArray();
}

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
    for (const auto& text : texts(run.out + "/preview-0.json")) {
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
        const QString base = run.out + "/preview-" + QString::number(step);
        const QImage image(base + ".png");
        ASSERT_EQ(image.size(), QSize(522, 132));
        QStringList drawn;
        for (const auto& text : texts(base + ".json")) drawn.append(text.toObject()["text"].toString());
        EXPECT_TRUE(drawn.contains("9:41")) << drawn.join(", ").toStdString();
        EXPECT_TRUE(drawn.contains("Vinyl")) << drawn.join(", ").toStdString();
        // The miniature's spot (190 × 118.75, left of the name, in the
        // middle) is drawn over: almost nothing keeps the stage's fill.
        int fill = 0;
        for (int y = 20; y < 112; ++y)
            for (int x = 60; x < 220; ++x)
                if (image.pixelColor(x, y) == QColor::fromRgb(14, 14, 16)) ++fill;
        EXPECT_LT(fill, 20);
    }
}
