#include "support/ScenarioRun.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

namespace {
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
    if (!program.waitForFinished(300'000)) {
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
