/*
 * Plays a scripted session from start to end: the password is saved through the settings hook, the
 * screen locks, and the password is typed into the simulated login window. The checks then compare
 * the state snapshots the run recorded under the labels "saved" and "typed". Last, the output and
 * the files left in the test's home folder are searched for the password in several encodings.
 */
#include "support/ScenarioRun.h"
#include "support/TestHost.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QMap>

#include <gtest/gtest.h>

// The password set through the settings hook with scripted alerts, then typed
// into the simulated login window: the run shows only counts, and the
// password is nowhere in what the program wrote.
TEST(UnlockPasswordScenario, SetsThePasswordTypesItOnTheLockScreenAndWritesItNowhere) {
    TestHost env;
    // Twenty characters but 21 UTF-16 units, because the emoji takes a surrogate pair; the umlauts
    // also make the UTF-8 form differ from the UTF-16 one.
    const QString password = QStringLiteral("Zq7-unique-pässwörd😀");
    // The placeholder %1 occurs twice and arg fills both, so the account's password and the text
    // entered in the alert agree. The alert answers are set up at 1, before the hook at 2 needs
    // them. The login window starts without its field focused and gives it focus on a nudge.
    const ScenarioRun run = ScenarioRun::start(env.home(), QStringLiteral(R"({"events": [
        {"at": 1, "event": "account", "short": "sam", "full": "Sam Example", "password": "%1"},
        {"at": 1, "event": "trust", "trusted": true, "postEvents": true},
        {"at": 1, "event": "alerts", "answers": [{"button": 0, "field": "%1"}, {"button": 0}]},
        {"at": 2, "event": "hook", "name": "setUnlockPassword"},
        {"at": 2.5, "event": "state", "label": "saved"},
        {"at": 3, "event": "lock"},
        {"at": 3, "event": "loginWindow", "focus": "window", "focusOnNudge": true},
        {"at": 4, "event": "typePassword"},
        {"at": 5, "event": "state", "label": "typed"}
    ]})")
                                                               .arg(password)
                                                               .toUtf8());
    // Snapshots are looked up by label, so each label in the script has to be unique; a repeated
    // one would replace the earlier entry.
    QMap<QString, QJsonObject> states;
    for (const auto& state : run.states) states[state["label"].toString()] = state;
    EXPECT_EQ(states["saved"]["unlockPassword"].toObject(), (QJsonObject{{"saved", true}, {"sealed", false}}));
    // One key pair per character: nineteen with one unit and the emoji's with two. The single
    // shift is the nudge that brought the focus to the field.
    EXPECT_EQ(states["typed"]["loginWindow"].toObject(),
              (QJsonObject{{"keyPairs", 20},
                           {"unitsPerPair", QJsonArray{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2}},
                           {"shifts", 1},
                           {"returns", 1},
                           {"accepted", 1}}));
    EXPECT_FALSE(states["typed"]["model"].toObject()["isLocked"].toBool()) << "the login window let the user in";
    EXPECT_FALSE(run.errors.contains("scenario:")) << run.errors.toStdString();
    EXPECT_EQ(run.log.filter("scenario: typePassword — typed").size(), 1) << run.log.join('\n').toStdString();

    // Nothing the program wrote or said holds the password in any common form.
    const QList<QByteArray> forms{password.toUtf8(), password.toUtf8().toBase64(), password.toUtf8().toHex(),
                                  QByteArray(reinterpret_cast<const char*>(password.utf16()), password.size() * 2)};
    const QByteArray said = run.errors.toUtf8() + run.log.join('\n').toUtf8();
    for (const auto& form : forms) EXPECT_FALSE(said.contains(form));
    int files = 0;
    // Hidden files are left out of a directory walk unless asked for, so the filter names them.
    QDirIterator it(env.home(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith("scenario.json")) continue;  // the test's own script
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray content = file.readAll();
        ++files;
        for (const auto& form : forms) EXPECT_FALSE(content.contains(form)) << path.toStdString();
    }
    // Guards the search itself: with an empty or wrong folder the loop would find nothing and
    // pass.
    EXPECT_GE(files, 4) << "the log, the settings, the state lines and the keychain were looked at";
}
