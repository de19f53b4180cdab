#include "support/ScenarioRun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

namespace {
// How much the run has written so far: its state lines and its snapshots.
qint64 written(const QString& out) {
    qint64 total = 0;
    for (const auto& entry : QDir(out).entryInfoList(QDir::Files)) total += entry.size() + 1;
    return total;
}

// A run in virtual time takes as long as the machine needs: on two cores
// shared with other sanitized programs the demo alone can take minutes. So the
// guard is on progress, not on the whole: the program is given up on only when
// it has written nothing for five minutes (the old whole guard: no story
// waits that long between two state lines or snapshots), or after half an
// hour in all.
bool waitWhileItMoves(QProcess& program, const QString& out) {
    constexpr int look = 5'000;
    constexpr qint64 stillLimit = 300'000;
    constexpr qint64 wholeLimit = 1'800'000;
    QElapsedTimer whole;
    QElapsedTimer still;
    whole.start();
    still.start();
    qint64 before = -1;
    while (!program.waitForFinished(look)) {
        if (program.state() == QProcess::NotRunning) return true;
        const qint64 now = written(out);
        if (now != before) {
            before = now;
            still.restart();
        }
        if (still.elapsed() > stillLimit || whole.elapsed() > wholeLimit) return false;
    }
    return true;
}

QList<QByteArray> lines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray text = file.readAll().trimmed();
    return text.isEmpty() ? QList<QByteArray>{} : text.split('\n');
}
}  // namespace

ScenarioRun ScenarioRun::start(const QString& home, const QByteArray& scenario, Time time) {
    ScenarioRun run;
    const QString scenarioPath = home + "/scenario.json";
    QFile file(scenarioPath);
    if (!file.open(QIODevice::WriteOnly)) {
        run.errors = "the scenario could not be written";
        return run;
    }
    file.write(scenario);
    file.close();

    run.out = home + "/out";
    QProcess program;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("BRIMVALE_SCENARIO", scenarioPath);
    environment.insert("BRIMVALE_OUT", run.out);
    // Each event at its virtual moment, as fast as the machine goes: no
    // margins for a loaded machine, and the run ends after its last event.
    environment.insert("BRIMVALE_CLOCK", time == Time::virtualTime ? "virtual" : "real");
    program.setProcessEnvironment(environment);
    program.start(qEnvironmentVariable("BRIMVALE_BINARY"), {});
    if (!waitWhileItMoves(program, run.out)) {
        program.kill();
        program.waitForFinished();
        run.errors = "the program did not quit";
        return run;
    }
    run.errors = QString::fromUtf8(program.readAllStandardError());
    if (program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0)
        run.errors += QString("\nexit code %1").arg(program.exitCode());
    for (const auto& line : lines(run.out + "/state.jsonl")) run.states.append(QJsonDocument::fromJson(line).object());
    for (const auto& line : lines(home + "/Library/Logs/Brimvale/scan.log")) run.log.append(QString::fromUtf8(line));
    return run;
}

QMap<QString, QJsonObject> ScenarioRun::byLabel() const {
    QMap<QString, QJsonObject> labelled;
    for (const auto& state : states) labelled[state["label"].toString()] = state;
    return labelled;
}

QJsonObject ScenarioRun::record(const QString& name) const {
    QFile file(out + "/" + name);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

QStringList ScenarioRun::recordedTexts(const QString& name) const {
    QStringList texts;
    for (const auto& text : record(name)["texts"].toArray()) texts.append(text.toObject()["text"].toString());
    return texts;
}
