#include "support/ScenarioRun.h"
#include "support/TestHost.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <map>

#include <gtest/gtest.h>

// Plays the demo scenario that the run command plays, and reads what its
// snapshots of the first display show.

namespace {

// The texts of each snapshot of display 1, in step order.
QList<QStringList> snapshotTexts(const QString& out) {
    QList<QStringList> shots;
    for (int step = 0;; ++step) {
        QFile file(QStringLiteral("%1/island-1-%2.json").arg(out).arg(step));
        if (!file.open(QIODevice::ReadOnly)) break;
        QStringList texts;
        for (const auto& text : QJsonDocument::fromJson(file.readAll()).object()["texts"].toArray())
            texts.append(text.toObject()["text"].toString());
        shots.append(texts);
    }
    return shots;
}

}  // namespace

TEST(DemoScenario, ShowsTheTimerSetterACountdownAndTheRingingCard) {
    TestHost env;
    ASSERT_FALSE(qEnvironmentVariable("BRIMVALE_SOURCE_DIR").isEmpty()) << "run through ctest";
    QFile demo(qEnvironmentVariable("BRIMVALE_SOURCE_DIR") + "/scenarios/demo.json");
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    // The demo names its covers beside itself; the run reads it from the home folder.
    const QDir covers(qEnvironmentVariable("BRIMVALE_SOURCE_DIR") + "/scenarios/covers");
    ASSERT_TRUE(QDir(env.home()).mkpath("covers"));
    for (const QString& name : covers.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(covers.filePath(name), env.home() + "/covers/" + name));
    const ScenarioRun run = ScenarioRun::start(env.home(), demo.readAll());
    EXPECT_FALSE(run.errors.contains("scenario:")) << run.errors.toStdString();

    const QList<QStringList> shots = snapshotTexts(run.out);
    const auto shown = [&shots](const QStringList& wanted) {
        for (const auto& texts : shots)
            if (std::all_of(wanted.begin(), wanted.end(), [&texts](const QString& w) { return texts.contains(w); }))
                return true;
        return false;
    };
    EXPECT_TRUE(shown({"Timer", "Alarm", "00", "05", "Start"})) << "the setter";
    EXPECT_TRUE(shown({"4:59"})) << "a second after the 5-minute preset";
    EXPECT_TRUE(shown({"Time's up"})) << "the ringing card";

    QJsonObject ringing, closed;
    for (const auto& state : run.states) {
        if (state["label"] == "timer ringing") ringing = state;
        if (state["label"] == "timer closed") closed = state;
    }
    EXPECT_TRUE(ringing["timerRang"].toBool());
    EXPECT_TRUE(ringing["sounds"].toArray().contains("Glass"));
    EXPECT_TRUE(closed["timer"].isNull());
    EXPECT_FALSE(closed["timerRang"].toBool());
    EXPECT_TRUE(std::any_of(run.log.begin(), run.log.end(),
                            [](const QString& line) { return line.endsWith("timer: started 5.0 min"); }));

    // The volume keys and the clipboard history.
    std::map<QString, QJsonObject> labelled;
    for (const auto& state : run.states) labelled[state["label"].toString()] = state;
    const QJsonObject up = labelled["volume up"], muted = labelled["muted"];
    EXPECT_EQ(up["level"]["symbol"], "speaker.wave.2.fill");
    EXPECT_EQ(up["volume"].toDouble(), 0.5625);
    EXPECT_EQ(up["keys"]["swallowed"], 1);
    EXPECT_TRUE(muted["level"]["isMuted"].toBool());
    EXPECT_TRUE(muted["muted"].toBool());
    EXPECT_TRUE(shown({"56"})) << "the level card";
    EXPECT_TRUE(std::any_of(run.log.begin(), run.log.end(),
                            [](const QString& line) { return line.endsWith("keys: watching volume and brightness"); }));
    const QJsonArray clips{"https://example.com/brimvale", "Meeting notes: room 4 at 10:30"};
    EXPECT_EQ(labelled["clipboard"]["clips"].toArray(), clips) << "the concealed copy is left out";
    EXPECT_EQ(labelled["clip copied"]["copied"], 1);
    EXPECT_EQ(labelled["clip copied"]["clips"].toArray(), clips);
    EXPECT_TRUE(labelled["clipboard off"]["clips"].toArray().isEmpty());
    EXPECT_TRUE(shown({"Clipboard", "click to copy", "https://example.com/brimvale"}));
    EXPECT_TRUE(shown({"Clipboard", "Copied"}));
}
