/*
 * Plays the scripted demo once and checks its record from several sides: the states captured under
 * labels, the texts in the snapshots, the log, and what is left on disk. The states carry the
 * exact field values, while the snapshots show that the same notes were drawn. Small helpers find
 * a state by its label, take one field from a list of notes, and search the numbered snapshot
 * files.
 */
#include "support/DemoRun.h"
#include "support/TestHost.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>

// Plays the demo and follows its notifications: three notes from two
// applications on the tab, "Clear all", and a newer note at the next poll.

namespace {

// An unknown label gives an empty object, which reads like a state with no notifications. A check
// for an empty list therefore needs a second one that proves the state was found, as the launched
// application does for the cleared state.
QJsonObject stateLabelled(const ScenarioRun& run, const QString& label) {
    for (const auto& state : run.states)
        if (state["label"] == label) return state;
    return {};
}

// Keeps the order of the notes. A missing field gives an empty string instead of being left out,
// so positions still match.
QStringList field(const QJsonArray& notes, const char* name) {
    QStringList values;
    for (const auto& note : notes) values.append(note.toObject()[name].toString());
    return values;
}

// True when one single snapshot holds all the wanted texts; texts spread over two snapshots do not
// count. Steps are tried from 0 upwards, and the first file that cannot be opened ends the search,
// so the numbering must have no gaps.
bool snapshotShows(const QString& out, const QStringList& wanted) {
    for (int step = 0;; ++step) {
        QFile file(QStringLiteral("%1/island-1-%2.json").arg(out).arg(step));
        if (!file.open(QIODevice::ReadOnly)) return false;
        QStringList texts;
        for (const auto& text : QJsonDocument::fromJson(file.readAll()).object()["texts"].toArray())
            texts.append(text.toObject()["text"].toString());
        if (std::all_of(wanted.begin(), wanted.end(), [&texts](const QString& w) { return texts.contains(w); }))
            return true;
    }
}

}  // namespace

TEST(NotificationDemo, ListsTheNotesClearsThemAndShowsANewerOne) {
    TestHost env;
    const ScenarioRun run = DemoRun::play(env);
    EXPECT_FALSE(run.errors.contains("scenario:")) << run.errors.toStdString();

    const QJsonObject listed = stateLabelled(run, "notifications listed");
    const QJsonArray notes = listed["notifications"].toArray();
    EXPECT_EQ(field(notes, "id"), (QStringList{"103", "102", "101"}));
    EXPECT_EQ(field(notes, "app"), (QStringList{"Chat", "Chat", "Mail Client"}));
    EXPECT_EQ(field(notes, "age"), (QStringList{"2m", "15m", "2h"}));
    EXPECT_EQ(field(notes, "body"), (QStringList{"Alex: new mock-ups are up", "Lunch at the corner café?",
                                                 "Quarterly numbers — Draft attached, comments by Friday?"}));

    const QJsonObject cleared = stateLabelled(run, "notifications cleared");
    EXPECT_TRUE(cleared["notifications"].toArray().isEmpty());
    EXPECT_TRUE(cleared["launched"].toArray().contains("/Applications/Chat.app")) << "the row opened its app";

    const QJsonArray newer = stateLabelled(run, "newer notification")["notifications"].toArray();
    EXPECT_EQ(field(newer, "title"), QStringList{"Jordan Lee"});
    EXPECT_EQ(field(newer, "app"), QStringList{"Mail Client"});

    // The heading changes between plural and singular with the count, and is looked for together
    // with a name from the same list.
    EXPECT_TRUE(snapshotShows(run.out, {"3 notifications", "Clear all", "Priya Shah"}));
    EXPECT_TRUE(snapshotShows(run.out, {"1 notification", "Jordan Lee", "Running 5 minutes late"}));
    EXPECT_FALSE(QFile::exists(env.home() + "/Library/Group Containers/group.com.apple.usernoted/db2/db"))
        << "the demo removes its store";
    // Compared at the end of the line, so that whatever the log puts before the message does not
    // matter.
    EXPECT_TRUE(std::any_of(run.log.begin(), run.log.end(),
                            [](const QString& line) { return line.endsWith("notifications: opening Chat"); }));
}
