/*
 * Runs the program through a timed scenario in which a matching but weak face must not unlock the
 * session. The events set up a screen, an account, a saved password and an enrolled face, then
 * lock and wake the session, and three snapshots record what followed. The log shows how the scan
 * decided, and the snapshots show the greeting, the move to Touch ID and a login window that
 * received no keys.
 */
#include "support/ScenarioRun.h"
#include "support/TestHost.h"

#include <QColor>
#include <QImage>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>

#include <gtest/gtest.h>

// A stored similarity bar far below the usual one lets a weak face through
// the scan, but typing the saved password still needs a strong run: the
// greeting shows, nothing is typed and the session stays locked.
TEST(FaceUnlockLowBarScenario, AWeakFaceIsGreetedButTypesNothing) {
    TestHost env;
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(QColor("teal"));
    ASSERT_TRUE(picture.save(env.home() + "/face.png"));
    // Similarity 0.3 clears the stored bar of 0.01 but not the 0.7 a strong frame needs, so the
    // scan matches while its strong run stays at 0. Openness going 0.3, 0.1, 0.3 supplies the
    // blink. The alert answers are queued before the hook that asks for the password.
    const ScenarioRun run = ScenarioRun::start(env.home(), R"({"events": [
        {"at": 0, "event": "screens", "screens": [{"id": 1, "name": "Built-in Display", "builtIn": true,
                                                   "frame": [0, 0, 1512, 982], "safeAreaTop": 32}]},
        {"at": 0, "event": "account", "short": "sam", "full": "Sam Example", "password": "correct horse"},
        {"at": 0.1, "event": "trust", "trusted": true, "postEvents": true},
        {"at": 0.2, "event": "alerts", "answers": [{"button": 0, "field": "correct horse"}, {"button": 0}]},
        {"at": 0.3, "event": "hook", "name": "setUnlockPassword"},
        {"at": 0.5, "event": "defaults", "key": "minSimilarity", "value": 0.01},
        {"at": 1, "event": "enrolledFace", "embeddings": [[1, 0]]},
        {"at": 1.1, "event": "faces", "frames": [{"similarity": 0.3, "openness": 0.3, "quality": 0.7},
                                                 {"similarity": 0.3, "openness": 0.1, "quality": 0.7},
                                                 {"similarity": 0.3, "openness": 0.3, "quality": 0.7}]},
        {"at": 1.2, "event": "frames", "images": ["face.png"], "fps": 10, "loop": true},
        {"at": 1.3, "event": "loginWindow", "focus": "window", "focusOnNudge": true},
        {"at": 1.5, "event": "lock"},
        {"at": 2, "event": "wake"},
        {"at": 2.8, "event": "state", "label": "greeted"},
        {"at": 4.5, "event": "state", "label": "after the greeting"},
        {"at": 16, "event": "state", "label": "later"}]})");
    EXPECT_FALSE(run.errors.contains("scenario:")) << run.errors.toStdString();
    const QMap<QString, QJsonObject> states = run.byLabel();
    ASSERT_EQ(states.size(), 3) << run.errors.toStdString();

    const QStringList log = run.log.filter(QRegularExpression(" (scan|face unlock)"));
    // Exactly one line must contain the text, so a scan that ran twice fails here just as a
    // missing one does.
    const auto logged = [&log](const QString& line) { return log.filter(line).size() == 1; };
    EXPECT_TRUE(logged("scan start (lock screen) min=0.01 using ")) << log.join('\n').toStdString();
    EXPECT_TRUE(logged("scan end: MATCHED best=0.300 blinked=yes")) << log.join('\n').toStdString();
    EXPECT_TRUE(logged("face unlock: match not strong enough (best run 0, needed 5 ≥ 0.7)"))
        << log.join('\n').toStdString();
    EXPECT_TRUE(log.filter("face unlock: password typed").isEmpty()) << log.join('\n').toStdString();

    const QJsonObject greeted = states["greeted"]["face"].toObject();
    EXPECT_EQ(greeted["mode"], "confirming");
    EXPECT_EQ(greeted["caption"], "Hi, Sam");
    EXPECT_EQ(states["after the greeting"]["face"].toObject()["phase"], "touchID");

    // Two moments are checked because typing could also come late: 4.5 s is soon after the
    // greeting, 16 s is long after it.
    for (const char* label : {"after the greeting", "later"}) {
        const QJsonObject state = states[label];
        EXPECT_EQ(state["loginWindow"].toObject()["keyPairs"], 0) << label << ": nothing typed";
        EXPECT_EQ(state["loginWindow"].toObject()["accepted"], 0) << label;
        EXPECT_TRUE(state["model"].toObject()["isLocked"].toBool()) << label << ": still locked";
    }
    // By 16 s the Touch ID caption has run out as well.
    EXPECT_EQ(states["later"]["face"].toObject()["mode"], "idle");
}
