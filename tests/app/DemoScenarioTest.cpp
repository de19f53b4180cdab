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

// Plays the demo from the home folder, with the files it names beside it
// (its covers, the headphones' report).
void playDemo(const TestHost& env, ScenarioRun& run) {
    ASSERT_FALSE(qEnvironmentVariable("BRIMVALE_SOURCE_DIR").isEmpty()) << "run through ctest";
    const QString source = qEnvironmentVariable("BRIMVALE_SOURCE_DIR");
    QFile demo(source + "/scenarios/demo.json");
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    // The demo names its covers beside itself; the run reads it from the home folder.
    const QDir covers(source + "/scenarios/covers");
    ASSERT_TRUE(QDir(env.home()).mkpath("covers"));
    for (const QString& name : covers.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(covers.filePath(name), env.home() + "/covers/" + name));
    ASSERT_TRUE(QFile::copy(source + "/scenarios/headphones-report.json", env.home() + "/headphones-report.json"));
    run = ScenarioRun::start(env.home(), demo.readAll());
}

}  // namespace

TEST(DemoScenario, ShowsTheTimerSetterACountdownAndTheRingingCard) {
    TestHost env;
    ScenarioRun run;
    ASSERT_NO_FATAL_FAILURE(playDemo(env, run));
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
}

TEST(DemoScenario, ShowsTheHeadphoneWiredAndChargingCardsInTurn) {
    TestHost env;
    ScenarioRun run;
    ASSERT_NO_FATAL_FAILURE(playDemo(env, run));
    EXPECT_FALSE(run.errors.contains("scenario:")) << run.errors.toStdString();

    std::map<QString, QJsonObject> states;
    for (const auto& state : run.states) states[state["label"].toString()] = state;
    const auto shown = [&states](const QString& label) {
        return states[label]["model"].toObject()["islands"].toArray().first().toObject()["content"].toString();
    };
    EXPECT_EQ(shown("built-in speakers"), "idle");
    EXPECT_FALSE(states["built-in speakers"]["showsBattery"].toBool());

    const QJsonObject arrived = states["headphones arrived"];
    EXPECT_EQ(shown("headphones arrived"), "battery");
    EXPECT_EQ(arrived["battery"].toObject(),
              (QJsonObject{{"name", "Sam's AirPods Pro"}, {"left", 100}, {"right", 95}, {"case", 47}}));
    EXPECT_TRUE(arrived["wired"].isNull());

    EXPECT_EQ(shown("wired output"), "battery");
    EXPECT_EQ(states["wired output"]["wired"].toObject()["name"], "USB Audio Interface");

    const QJsonObject charging = states["charging"];
    EXPECT_EQ(shown("charging"), "power");
    EXPECT_EQ(charging["power"].toObject()["charge"].toDouble(), 0.8);
    EXPECT_EQ(charging["power"].toObject()["minutesLeft"].toInt(), 40);
    EXPECT_EQ(charging["lastPlugged"], true);

    for (const QString line :
         {"battery: Bluetooth audio device arrived", "battery: Sam's AirPods Pro connected — L=100 R=95 case=47",
          "battery: wired output USB Audio Interface", "power: Charging at 80%"})
        EXPECT_TRUE(std::any_of(run.log.begin(), run.log.end(), [&line](const QString& l) { return l.endsWith(line); }))
            << line.toStdString();
    const QList<QStringList> shots = snapshotTexts(run.out);
    EXPECT_TRUE(std::any_of(shots.begin(), shots.end(), [](const QStringList& texts) {
        return texts.contains("80%  \u00b7  Charging");
    })) << "the charging card's snapshot";
}
