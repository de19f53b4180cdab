/*
 * Runs a scripted session that enrols a face, tries a faulty enrolment and deletes the face. It
 * compares the two states captured on the way, then searches the files left behind for the
 * embedding's digits.
 */
#include "support/ScenarioRun.h"
#include "support/TestHost.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonObject>

#include <gtest/gtest.h>

// Every file the run left under these folders whose bytes hold `text`,
// but the scenario that holds it.
static QStringList filesHolding(const QStringList& folders, const QByteArray& text) {
    QStringList found;
    for (const QString& folder : folders) {
        // Hidden files and subfolders are searched too, since a leak could end up in either.
        QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (files.fileName() == "scenario.json") continue;
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text)) found.append(file.fileName());
        }
    }
    return found;
}

TEST(FaceStoreScenarioRun, AnEnrolledFaceShowsInTheStateAndNowhereOnDisk) {
    TestHost env;
    const ScenarioRun run = ScenarioRun::start(env.home(), R"({"events": [
        {"at": 0, "event": "enrolledFace", "embeddings": [[0.6180339, 0.7861514], [0.7071068, 0.7071068]]},
        {"at": 0.1, "event": "state", "label": "enrolled"},
        {"at": 0.2, "event": "enrolledFace", "embeddings": "none"},
        {"at": 0.3, "event": "hook", "name": "deleteFace"},
        {"at": 0.4, "event": "state", "label": "deleted"}]})");
    // Stops here if a state is missing, because the checks below index both.
    ASSERT_EQ(run.states.size(), 2) << run.errors.toStdString();
    const auto stored = [](const QJsonObject& state) {
        // Keeps two fields, so other parts of the face state can change without breaking this
        // test.
        const QJsonObject face = state["face"].toObject();
        return QJsonObject{{"enrolled", face["enrolled"]}, {"samples", face["samples"]}};
    };
    EXPECT_EQ(stored(run.states[0]), (QJsonObject{{"enrolled", true}, {"samples", 2}}));
    EXPECT_TRUE(run.log.join("\n").contains(" enrolledFace: saved")) << run.log.join("\n").toStdString();
    EXPECT_EQ(stored(run.states[1]), (QJsonObject{{"enrolled", false}, {"samples", 0}}));
    // The complaint is accepted from the error output or from the log.
    const QString reports = run.errors + run.log.join("\n");
    EXPECT_TRUE(reports.contains(R"(scenario: "enrolledFace" needs "embeddings")")) << reports.toStdString();
    // Each number is looked for by itself, so a match does not depend on how the values around it
    // were written.
    EXPECT_EQ(filesHolding({env.home(), run.out}, "0.6180339"), QStringList{});
    EXPECT_EQ(filesHolding({env.home(), run.out}, "0.7861514"), QStringList{});
}
