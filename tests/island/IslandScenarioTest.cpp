/*
 * Feeds small JSON event lists to the program and checks the JSON state objects that come back.
 * Each test makes its own TestHost, stops if BRIMVALE_BINARY is not set, and passes its events
 * through runScenario, which starts the program in that host's home. The states are read by
 * position, in the order of the "state" events, so their number is asserted before one is indexed.
 * The collected error text is printed with many of the checks, as a short list of states says
 * nothing about its cause.
 */
#include "support/ScenarioRun.h"
#include "support/TestHost.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

// Runs the real program on the simulated desktop with a small scenario and
// reads back the state lines it writes.

namespace {

// The two auxiliary strips leave x 660 to 852 free, which makes the notch 192 wide, and they begin
// at y 944 = 982 - 38. The sizes expected below follow from these numbers, so change them
// together. A "state" event follows 0.05 s after the start, the lock and the unlock, giving three
// lines.
const char* kScenario = R"({"events": [
  {"at": 0, "event": "screens", "screens": [
    {"id": 1, "name": "Built-in Retina Display", "builtIn": true, "frame": [0, 0, 1512, 982],
     "safeAreaTop": 38, "auxiliaryTopLeft": [0, 944, 660, 38], "auxiliaryTopRight": [852, 944, 660, 38]},
    {"id": 2, "name": "Studio Display", "frame": [1512, 0, 1920, 1080]}]},
  {"at": 0.05, "event": "state", "label": "started"},
  {"at": 0.1, "event": "lock"},
  {"at": 0.15, "event": "state", "label": "locked"},
  {"at": 0.2, "event": "unlock"},
  {"at": 0.25, "event": "state", "label": "unlocked"},
  {"at": 0.3, "event": "quit"}]})";

// Returns the states and writes the error text through the pointer without a null check, so
// callers must pass a real string.
QList<QJsonObject> runScenario(const TestHost& env, const char* events, QString* errors) {
    const ScenarioRun run = ScenarioRun::start(env.home(), events);
    *errors = run.errors;
    return run.states;
}

// The pointer comes to the island of the notched display, stays, and leaves
// (points from the first screen's bottom-left, y up).
const char* kHoverScenario = R"({"events": [
  {"at": 0, "event": "screens", "screens": [
    {"id": 1, "name": "Built-in Retina Display", "builtIn": true, "frame": [0, 0, 1512, 982],
     "safeAreaTop": 38, "auxiliaryTopLeft": [0, 944, 660, 38], "auxiliaryTopRight": [852, 944, 660, 38]}]},
  {"at": 0.1, "event": "pointer", "x": 756, "y": 970},
  {"at": 0.3, "event": "state", "label": "hovered"},
  {"at": 0.4, "event": "pointer", "x": 756, "y": 300},
  {"at": 1.2, "event": "state", "label": "left"},
  {"at": 1.3, "event": "quit"}]})";

}  // namespace

// On this 1512 by 982 screen x 756 is the middle and y 970 lies in the top 38 points (944 to 982),
// so the pointer is on the notch. At y 300 it is far below any island. The second state is taken
// 0.8 s after the pointer left, when the island has to be back at its idle size.
TEST(IslandScenario, ThePointerOpensTheIslandAndLeavingClosesIt) {
    TestHost env;
    // The assertion ends the test here, before a run is tried without a program.
    ASSERT_FALSE(qEnvironmentVariable("BRIMVALE_BINARY").isEmpty()) << "run through ctest";
    QString errors;
    const auto lines = runScenario(env, kHoverScenario, &errors);
    // Both entries are indexed below, and reading past the end of a QList is an error, so a wrong
    // count has to stop the test.
    ASSERT_EQ(lines.size(), 2) << errors.toStdString();
    // The program starts its message about a skipped event with this word, as the last test shows,
    // so finding it here would mean that part of the scenario did not take place.
    EXPECT_FALSE(errors.contains("scenario:")) << errors.toStdString();

    const auto hovered = lines[0]["model"].toObject();
    EXPECT_TRUE(hovered["isHovered"].toBool());
    const auto island = hovered["islands"].toArray()[0].toObject();
    EXPECT_TRUE(island["hovered"].toBool());
    EXPECT_EQ(island["content"].toString(), "shelf") << "nothing plays: the first tab, the files";
    // 38 is the notch's own height and that of the idle island, so anything above it means the
    // island has grown.
    EXPECT_GT(island["size"].toArray()[1].toDouble(), 38) << "the island opened";

    const auto left = lines[1]["model"].toObject();
    EXPECT_FALSE(left["isHovered"].toBool());
    // Back to the notch's shape: 852 - 660 = 192 wide and 38 high.
    EXPECT_EQ(left["islands"].toArray()[0].toObject()["size"].toArray(), (QJsonArray{192, 38}));
}

TEST(IslandScenario, NotchedBuiltInDisplayThroughLockAndUnlock) {
    TestHost env;
    ASSERT_FALSE(qEnvironmentVariable("BRIMVALE_BINARY").isEmpty()) << "run through ctest";
    QString errors;
    const auto lines = runScenario(env, kScenario, &errors);
    ASSERT_EQ(lines.size(), 3) << errors.toStdString();
    EXPECT_FALSE(errors.contains("scenario:")) << errors.toStdString();

    const QStringList labels{"started", "locked", "unlocked"};
    // The same checks run on all three states, since neither locking nor unlocking may change the
    // sections or the idle islands.
    for (int i = 0; i < lines.size(); ++i) {
        const auto model = lines[i]["model"].toObject();
        EXPECT_EQ(lines[i]["label"].toString(), labels[i]);
        // A notched screen offers the mirror; the notifications widget is on by default.
        EXPECT_EQ(model["sections"].toArray(), (QJsonArray{"files", "timer", "mirror", "notifications"}))
            << labels[i].toStdString();

        const auto islands = model["islands"].toArray();
        // A failure here leaves the whole test, not just this round of the loop, because the two
        // entries are read next.
        ASSERT_EQ(islands.size(), 2) << labels[i].toStdString();
        // The islands are expected in the order in which the "screens" event lists the displays.
        const auto builtIn = islands[0].toObject();
        const auto external = islands[1].toObject();
        // Nothing playing, nothing announced: with the screen locked or not,
        // an idle island keeps the notch's shape (192 wide, 38 high) and is
        // 150 by 32 on the display without a notch.
        EXPECT_EQ(builtIn["display"].toInt(), 1);
        EXPECT_EQ(builtIn["content"].toString(), "idle") << labels[i].toStdString();
        EXPECT_EQ(builtIn["layoutKey"].toString(), "idle");
        EXPECT_EQ(builtIn["size"].toArray(), (QJsonArray{192, 38})) << labels[i].toStdString();
        EXPECT_FALSE(builtIn["hovered"].toBool());
        EXPECT_EQ(external["display"].toInt(), 2);
        EXPECT_EQ(external["content"].toString(), "idle");
        EXPECT_EQ(external["layoutKey"].toString(), "idle");
        EXPECT_EQ(external["size"].toArray(), (QJsonArray{150, 32})) << labels[i].toStdString();
    }
}

TEST(IslandScenario, AVirtualMinutePlaysThroughAndEndsOnItsOwn) {
    TestHost env;
    ASSERT_FALSE(qEnvironmentVariable("BRIMVALE_BINARY").isEmpty()) << "run through ctest";
    QString errors;
    // No "quit": on virtual time the run ends after its last event.
    const auto lines = runScenario(env, R"({"events": [
      {"at": 1, "event": "state", "label": "first"},
      {"at": 30, "event": "lock"},
      {"at": 30.5, "event": "state", "label": "half"},
      {"at": 60, "event": "state", "label": "last"}]})",
                                   &errors);
    ASSERT_EQ(lines.size(), 3) << errors.toStdString();
    const QStringList labels{"first", "half", "last"};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(lines[i]["label"].toString(), labels[i]);
    // From the event at 1 to the one at 60 is 59 s, or 59'000 ms. If either time could not be
    // parsed, msecsTo would give 0, so a bad format fails here as well.
    EXPECT_EQ(QDateTime::fromString(lines[0]["time"].toString(), Qt::ISODateWithMs)
                  .msecsTo(QDateTime::fromString(lines[2]["time"].toString(), Qt::ISODateWithMs)),
              59'000)
        << "each event at its virtual moment";
}

// The tap at 1 needs the island already opened by the pointer at 0.1, because the timer tab is a
// region of the opened island. The unknown settings key must not end the run: the state at 2 still
// has to arrive.
TEST(IslandScenario, ApplicationEventsThroughTheProgram) {
    TestHost env;
    ASSERT_FALSE(qEnvironmentVariable("BRIMVALE_BINARY").isEmpty()) << "run through ctest";
    QString errors;
    const auto lines = runScenario(env, R"({"events": [
      {"at": 0, "event": "screens", "screens": [
        {"id": 1, "name": "Built-in Retina Display", "builtIn": true, "frame": [0, 0, 1512, 982],
         "safeAreaTop": 38, "auxiliaryTopLeft": [0, 944, 660, 38], "auxiliaryTopRight": [852, 944, 660, 38]}]},
      {"at": 0.1, "event": "pointer", "x": 756, "y": 970},
      {"at": 1, "event": "tap", "display": 1, "region": "tab.timer"},
      {"at": 1, "event": "clock", "now": "2026-03-01T08:30:00Z"},
      {"at": 1, "event": "defaults", "key": "noSuchKey", "value": true},
      {"at": 1, "event": "webService", "name": "lrclib", "routes": {"/api/get": {"status": 404}}},
      {"at": 2, "event": "state", "label": "tapped"}]})",
                                   &errors);
    ASSERT_EQ(lines.size(), 1) << errors.toStdString();
    const auto island = lines[0]["model"].toObject()["islands"].toArray()[0].toObject();
    EXPECT_EQ(island["content"].toString(), "timer") << errors.toStdString();
    // The clock is set to 08:30:00 at 1 and the state is taken at 2, so the new time must have
    // gone on by one second.
    EXPECT_EQ(lines[0]["time"].toString(), "2026-03-01T08:30:01.000Z");
    // The test does not fix the port, so the comparison stops just before it.
    EXPECT_TRUE(lines[0]["web"].toObject()["lrclib"].toString().startsWith("http://127.0.0.1:"));
    EXPECT_TRUE(errors.contains(R"(scenario: "defaults" needs "key": a settings key ("noSuchKey" is none) — skipped)"))
        << errors.toStdString();
}
