#include "support/ImageChecks.h"
#include "support/ScenarioRun.h"
#include "support/TestHost.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <algorithm>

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

// Plays the demo with the files it names beside itself copied into the home folder.
ScenarioRun playDemo(TestHost& env) {
    ScenarioRun failed;
    failed.errors = "scenario: the demo could not be set up";
    EXPECT_FALSE(qEnvironmentVariable("BRIMVALE_SOURCE_DIR").isEmpty()) << "run through ctest";
    QFile demo(qEnvironmentVariable("BRIMVALE_SOURCE_DIR") + "/scenarios/demo.json");
    if (!demo.open(QIODevice::ReadOnly)) return failed;
    // The demo names its covers and files beside itself; the run reads it from the home folder.
    for (const QString folder : {"covers", "shelf"}) {
        const QDir beside(qEnvironmentVariable("BRIMVALE_SOURCE_DIR") + "/scenarios/" + folder);
        if (!QDir(env.home()).mkpath(folder)) return failed;
        for (const QString& name : beside.entryList(QDir::Files))
            if (!QFile::copy(beside.filePath(name), env.home() + "/" + folder + "/" + name)) return failed;
    }
    return ScenarioRun::start(env.home(), demo.readAll());
}

}  // namespace

TEST(DemoScenario, ShowsTheTimerSetterACountdownAndTheRingingCard) {
    TestHost env;
    const ScenarioRun run = playDemo(env);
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

TEST(DemoScenario, ShelvesTwoDroppedFilesAndShowsThePreview) {
    TestHost env;
    const ScenarioRun run = playDemo(env);
    EXPECT_FALSE(run.errors.contains("scenario:")) << run.errors.toStdString();
    const QList<QStringList> shots = snapshotTexts(run.out);
    const auto shown = [&shots](const QStringList& wanted) {
        return std::any_of(shots.begin(), shots.end(), [&wanted](const QStringList& texts) {
            return std::all_of(wanted.begin(), wanted.end(), [&texts](const QString& w) { return texts.contains(w); });
        });
    };
    EXPECT_TRUE(shown({"Drop to keep it here"})) << "the drop prompt";
    EXPECT_TRUE(shown({"2 files", "Clear"})) << "the chips";

    // The picture's chip (the second) shows the picture's own blue once its preview arrived.
    int last = -1;
    for (int step = 0; step < shots.size(); ++step)
        if (shots[step].contains("2 files")) last = step;
    ASSERT_GE(last, 0);
    QFile record(QStringLiteral("%1/island-1-%2.json").arg(run.out).arg(last));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    const QJsonObject drawn = QJsonDocument::fromJson(record.readAll()).object();
    QStringList names;
    for (const auto& text : drawn["texts"].toArray())
        names.append(text.toObject()["full"].toString(text.toObject()["text"].toString()));
    EXPECT_TRUE(names.contains("packing-list.txt") && names.contains("harbour-sketch.png")) << "newest first";
    QRect chip;
    for (const auto& region : drawn["hits"].toArray()) {
        const QJsonObject o = region.toObject();
        const QJsonArray r = o["rect"].toArray();
        if (o["name"] == "shelf.chip.1")
            chip = QRectF(r[0].toDouble(), r[1].toDouble(), r[2].toDouble(), r[3].toDouble()).toRect();
    }
    ASSERT_FALSE(chip.isEmpty());
    const QImage picture(QStringLiteral("%1/island-1-%2.png").arg(run.out).arg(last));
    const double scale = picture.width() / 900.0;
    const QRect pixels(chip.topLeft() * scale, chip.size() * scale);
    EXPECT_GT(ImageChecks::count(
                  picture, [](const QColor& c) { return c.blue() > 150 && c.red() < 150; }, pixels),
              100);

    QMap<QString, QJsonObject> states;
    for (const auto& state : run.states) states[state["label"].toString()] = state;
    EXPECT_TRUE(states["shelf armed"]["dropWindow"].toObject()["armed"].toBool());
    EXPECT_TRUE(states["shelf dropping"]["isDropping"].toBool());
    EXPECT_EQ(states["shelf dropped"]["shelfFiles"].toArray(), (QJsonArray{"packing-list.txt", "harbour-sketch.png"}));
    EXPECT_EQ(states["shelf cleared"]["shelfFiles"].toArray(), QJsonArray()) << "the next run starts the same";
    EXPECT_TRUE(run.log.filter("shelf: added 2 — 2 on the shelf").size() == 1);
}
