#include "ui/Palette.h"
#include "support/ImageChecks.h"
#include "support/ScenarioRun.h"
#include "support/TestHost.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

// Runs the real program with a scenario that hovers the built-in display's
// island and shows a recognised face, and checks the pictures it saves. The
// program runs on real time, so each picture is taken well after the change
// it shows has settled: a loaded machine may run an event late.

namespace {

const char* kScenario = R"({"events": [
  {"at": 0, "event": "screens", "screens": [
    {"id": 1, "name": "Built-in Retina Display", "builtIn": true, "frame": [0, 0, 1512, 982],
     "safeAreaTop": 38, "auxiliaryTopLeft": [0, 944, 660, 38], "auxiliaryTopRight": [852, 944, 660, 38]},
    {"id": 2, "name": "Studio Display", "frame": [1512, 0, 1920, 1080]}]},
  {"at": 0.05, "event": "snapshot"},
  {"at": 0.1, "event": "hover", "display": 1},
  {"at": 0.1, "event": "phase", "phase": "sleeping"},
  {"at": 1.3, "event": "snapshot"},
  {"at": 1.3, "event": "state", "label": "hovered"},
  {"at": 1.35, "event": "unhover"},
  {"at": 1.35, "event": "phase", "phase": "recognized", "caption": "Welcome back"},
  {"at": 2.6, "event": "snapshot"},
  {"at": 3.2, "event": "quit"}]})";

struct SnapshotRun {
    QString out;
    QString errors;
    QJsonObject hovered;
};

SnapshotRun runScenario(const TestHost& env) {
    const ScenarioRun run = ScenarioRun::start(env.home(), kScenario);
    return {run.out, run.errors, run.states.value(0)};
}

QImage island(const SnapshotRun& run, int display, int step) {
    return QImage(QString("%1/island-%2-%3.png").arg(run.out).arg(display).arg(step));
}

}  // namespace

TEST(IslandSnapshotScenario, SavesEachIslandAtEachSnapshot) {
    TestHost env;
    ASSERT_FALSE(qEnvironmentVariable("BRIMVALE_BINARY").isEmpty()) << "run through ctest";
    const SnapshotRun run = runScenario(env);
    ASSERT_FALSE(run.hovered.isEmpty()) << run.errors.toStdString();

    for (int step = 0; step < 3; ++step)
        for (int display : {1, 2}) {
            const QImage image = island(run, display, step);
            ASSERT_FALSE(image.isNull()) << display << "-" << step;
            EXPECT_EQ(image.size(), QSize(900, 420)) << "the panel's size";
        }

    // Before the hover: invisible beside the notch, a small black shape without one.
    EXPECT_TRUE(ImageChecks::fullyTransparent(island(run, 1, 0)));
    EXPECT_EQ(ImageChecks::opaqueBounds(island(run, 2, 0)), QRect(375, 0, 150, 32));

    // Hovered and settled: exactly the size the state line gives, at the top centre.
    const auto islands = run.hovered["model"].toObject()["islands"].toArray();
    ASSERT_EQ(islands.size(), 2);
    const auto size = islands[0].toObject()["size"].toArray();
    EXPECT_EQ(islands[0].toObject()["content"].toString(), "shelf");
    const int width = size[0].toInt();
    const int height = size[1].toInt();
    EXPECT_EQ(ImageChecks::opaqueBounds(island(run, 1, 1)), QRect((900 - width) / 2, 0, width, height));
    EXPECT_EQ(ImageChecks::opaqueBounds(island(run, 2, 1)), QRect(375, 0, 150, 32))
        << "the other display's island is not hovered";

    // The recognised face, its check mark complete, on every display.
    for (int display : {1, 2})
        EXPECT_GT(ImageChecks::count(island(run, display, 2),
                                     [](const QColor& c) { return ImageChecks::near(c, Palette::accent(), 10); }),
                  50)
            << display;
    EXPECT_TRUE(env.logMessages().contains("scenario: unknown phase \"sleeping\" — skipped"))
        << env.logMessages().join("\n").toStdString();
}
