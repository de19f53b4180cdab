/*
 * Checks the pictures and JSON records that the program saves when a scenario asks for a snapshot.
 * Each test runs the same scenario in its own TestHost and then loads the files by display id and
 * snapshot number from the run's output folder. One test reads the records of drawn texts and
 * click regions, the other measures the pixels. The state line taken at the same moment as the
 * second snapshot gives the size that the picture must have.
 */
#include "support/ImageChecks.h"
#include "support/ScenarioRun.h"
#include "support/TestHost.h"
#include "ui/Palette.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

// Runs the real program with a scenario that hovers the built-in display's
// island and shows a recognised face, and checks the pictures it saves and
// the record of texts and regions beside each.

namespace {

// The three snapshots become steps 0, 1 and 2 in the file names. Each of the later two comes at
// least 1.2 s after the change it shows, so that the animation has ended. The phase "sleeping" is
// one the program does not know, and the last check of this file expects it to be skipped with a
// message.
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

// What the tests need from a run: the output folder, the error text and the state taken while
// hovered.
struct SnapshotRun {
    QString out;
    QString errors;
    QJsonObject hovered;
};

// value(0) gives an empty object if no state came back, so a failed run can be reported by the
// caller instead of reading past the end.
SnapshotRun runScenario(const TestHost& env) {
    const ScenarioRun run = ScenarioRun::start(env.home(), kScenario);
    return {run.out, run.errors, run.states.value(0)};
}

// A missing or unreadable file gives a null image, which the size loop below asserts against.
QImage island(const SnapshotRun& run, int display, int step) {
    return QImage(QString("%1/island-%2-%3.png").arg(run.out).arg(display).arg(step));
}

// Gives an empty object when the file cannot be opened or holds no JSON object, so lookups in it
// yield defaults such as 0 for the display.
QJsonObject record(const SnapshotRun& run, int display, int step) {
    QFile file(QString("%1/island-%2-%3.json").arg(run.out).arg(display).arg(step));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

}  // namespace

TEST(IslandSnapshotScenario, RecordsTheTextsAndRegionsOfEachPicture) {
    TestHost env;
    ASSERT_FALSE(qEnvironmentVariable("BRIMVALE_BINARY").isEmpty()) << "run through ctest";
    const SnapshotRun run = runScenario(env);

    const QJsonObject idle = record(run, 1, 0);
    // This also shows that the record was found. Without it, an empty record would pass the next
    // check, as it has no texts either.
    EXPECT_EQ(idle["display"].toInt(), 1);
    EXPECT_TRUE(idle["texts"].toArray().isEmpty()) << "an idle island draws no words";

    // Hovered: the band of tabs, each a region inside the opened island.
    QStringList regions;
    for (const auto& hit : record(run, 1, 1)["hits"].toArray()) regions.append(hit.toObject()["name"].toString());
    EXPECT_TRUE(regions.contains("tab.files")) << regions.join(", ").toStdString();
    EXPECT_TRUE(regions.contains("tab.timer")) << regions.join(", ").toStdString();

    // The recognised face's caption, exactly as drawn, on each display.
    for (int display : {1, 2}) {
        // Stays empty when no text matches, which the assertion after the loop catches.
        QJsonObject caption;
        for (const auto& text : record(run, display, 2)["texts"].toArray())
            if (text.toObject()["text"] == "Welcome back") caption = text.toObject();
        ASSERT_FALSE(caption.isEmpty()) << display;
        EXPECT_GT(caption["pointSize"].toDouble(), 0);
        EXPECT_GT(caption["opacity"].toDouble(), 0.9) << "settled, fully shown";
        const auto rect = caption["rect"].toArray();
        ASSERT_EQ(rect.size(), 4);
        EXPECT_GT(rect[2].toDouble(), 0);
    }
}

TEST(IslandSnapshotScenario, SavesEachIslandAtEachSnapshot) {
    TestHost env;
    ASSERT_FALSE(qEnvironmentVariable("BRIMVALE_BINARY").isEmpty()) << "run through ctest";
    const SnapshotRun run = runScenario(env);
    ASSERT_FALSE(run.hovered.isEmpty()) << run.errors.toStdString();

    // Three steps on two displays make six pictures, and all six must exist at the full panel size
    // even when the island in them is invisible.
    for (int step = 0; step < 3; ++step)
        for (int display : {1, 2}) {
            const QImage image = island(run, display, step);
            ASSERT_FALSE(image.isNull()) << display << "-" << step;
            EXPECT_EQ(image.size(), QSize(900, 420)) << "the panel's size";
        }

    // Before the hover: invisible beside the notch, a small black shape without one.
    EXPECT_TRUE(ImageChecks::fullyTransparent(island(run, 1, 0)));
    // An island 150 wide is centred in the 900-wide panel, so its left edge is at (900 - 150) / 2
    // = 375.
    EXPECT_EQ(ImageChecks::opaqueBounds(island(run, 2, 0)), QRect(375, 0, 150, 32));

    // Hovered and settled: exactly the size the state line gives, at the top centre.
    const auto islands = run.hovered["model"].toObject()["islands"].toArray();
    ASSERT_EQ(islands.size(), 2);
    const auto size = islands[0].toObject()["size"].toArray();
    EXPECT_EQ(islands[0].toObject()["content"].toString(), "shelf");
    // toInt gives 0 for a number that is not whole, so a fractional size would fail the comparison
    // below instead of being rounded.
    const int width = size[0].toInt();
    const int height = size[1].toInt();
    // A width of 480, for example, would put the left edge at 210.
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
