/*
 * Plays the whole demo once and then reads what it left: labelled states, numbered snapshots of
 * the island and the log. States show the mode and counters at chosen moments, snapshots show what
 * was drawn, and the log gives the order of events. Nothing is driven from here after the run, so
 * each check only looks up recorded data.
 */
#include "support/DemoRun.h"
#include "support/TestHost.h"

#include <QFile>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>

// Plays the demo and follows its face unlock: the screens wake while locked,
// a blink and a matching face, the greeting, "Unlocking…", and the login
// window lets the session in; then the face set-up that follows it.

namespace {

QJsonObject stateLabelled(const ScenarioRun& run, const QString& label) {
    // Returns the first match. A missing label gives an empty object, whose fields equal none of
    // the expected values, so the checks fail with the label in the message.
    for (const auto& state : run.states)
        if (state["label"] == label) return state;
    return {};
}

// The log's messages from the first that starts with `from`, time stamps cut off.
QStringList linesFrom(const QStringList& log, const QString& from) {
    QStringList messages;
    // Drops the first two fields separated by spaces and keeps the rest, including any spaces a
    // message starts with.
    for (const QString& line : log) messages.append(line.section(' ', 2));
    // If no message matches, the range is empty and so is the returned list.
    const auto start = std::find_if(messages.begin(), messages.end(),
                                    [&from](const QString& message) { return message.startsWith(from); });
    return QStringList(start, messages.end());
}

}  // namespace

TEST(FaceUnlockDemo, AMatchingFaceOnTheLockScreenUnlocksTheSession) {
    TestHost env;
    const ScenarioRun run = DemoRun::play(env);
    EXPECT_FALSE(run.errors.contains("scenario:")) << run.errors.toStdString();

    // The second and third steps share mode and phase, so only the caption tells greeting from
    // unlocking.
    const struct {
        const char* label;
        const char* mode;
        const char* phase;
        const char* caption;
        bool onLockScreen;
    } steps[] = {
        {"face scan on wake", "scanning", "scanning", "Looking for you", true},
        {"face greeted", "confirming", "recognized", "Hi, Sam", true},
        {"face unlocking", "confirming", "recognized", "Unlocking…", true},
        {"face unlocked", "idle", "idle", "", false},
    };
    for (const auto& s : steps) {
        const QJsonObject state = stateLabelled(run, s.label);
        const QJsonObject face = state["face"].toObject();
        EXPECT_EQ(face["mode"], s.mode) << s.label;
        EXPECT_EQ(face["phase"], s.phase) << s.label;
        EXPECT_EQ(face["caption"], s.caption) << s.label;
        EXPECT_EQ(face["onLockScreen"], s.onLockScreen) << s.label;
        EXPECT_EQ(face["failures"], 0) << s.label;
        EXPECT_EQ(face["enrolled"], true) << s.label;
    }
    // The count is already 1 before the face takes part, so it is the rise to 2 that shows the
    // unlock.
    EXPECT_EQ(stateLabelled(run, "face unlocking")["loginWindow"].toObject()["accepted"], 1) << "not typed yet";
    EXPECT_EQ(stateLabelled(run, "face unlocked")["loginWindow"].toObject()["accepted"], 2);

    // Each caption's own snapshot, taken just after its state line.
    int found = 0;
    // The number found so far also says which caption comes next, so they must appear in this
    // order, with other snapshots allowed in between.
    for (int step = 0; found < 3; ++step) {
        const QStringList texts = run.recordedTexts(QStringLiteral("island-1-%1.json").arg(step));
        // A snapshot without text also gives an empty list, so the search ends only when the
        // numbered file itself is missing.
        if (texts.isEmpty() && !QFile::exists(QStringLiteral("%1/island-1-%2.json").arg(run.out).arg(step))) break;
        if (found == 0 && texts == QStringList{"Looking for you", "Hold still"}) ++found;
        if (found == 1 && texts == QStringList{"Hi, Sam"}) ++found;
        if (found == 2 && texts == QStringList{"Unlocking…"}) ++found;
    }
    EXPECT_EQ(found, 3) << "the three captions in turn";

    // Starting at the first lock screen scan leaves out earlier lines, and the filter drops other
    // messages logged in between.
    EXPECT_EQ(linesFrom(run.log, "scan start (lock screen)").filter(QRegularExpression("^(scan|face unlock)")),
              (QStringList{"scan start (lock screen) min=0.60 using MacBook camera",
                           "scan end: MATCHED best=0.920 blinked=yes 11 fps",
                           "face unlock: password typed (run of 5 ≥ 0.7)"}));
    EXPECT_FALSE(run.log.join('\n').contains("correct horse"));

    // Set up anew: five samples straight ahead, then left, then right.
    const QJsonObject half = stateLabelled(run, "face set-up half way")["face"].toObject();
    EXPECT_EQ(half["mode"], "enrolling");
    EXPECT_EQ(half["caption"], "Turn your head left");
    // Five samples straight ahead and three to the left make 8 of 15, which fits the caption
    // asking for left.
    EXPECT_DOUBLE_EQ(half["progress"].toDouble(), 8.0 / 15);
    const QJsonObject saved = stateLabelled(run, "face saved");
    EXPECT_EQ(saved["face"].toObject()["caption"], "Face saved");
    EXPECT_EQ(saved["face"].toObject()["samples"], 15);
    const QJsonObject over = stateLabelled(run, "face set-up over");
    EXPECT_EQ(over["face"].toObject()["mode"], "idle");
    // The end of the set-up must also let go of the camera, not just return the mode to idle.
    EXPECT_EQ(over["camera"].toObject()["running"], false);
    const QStringList setup = linesFrom(run.log, "setup: ").filter(QRegularExpression("^setup: "));
    // One line for each sample, three poses of five. value() gives an empty string when a line is
    // missing, so a short list fails the check without reading past the end.
    EXPECT_EQ(setup.size(), 15) << setup.join('\n').toStdString();
    EXPECT_EQ(setup.value(0), "setup: straight ahead 1/5 (yaw 0, pitch 0)");
    EXPECT_EQ(setup.value(14), "setup: right 5/5 (yaw -20, pitch 0)");
}
