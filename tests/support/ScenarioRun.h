#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// One run of the real program (the binary ctest names in BRIMVALE_BINARY) on
// the simulated desktop, in virtual time: the scenario is written into
// `home`, the program plays it with that home folder and quits after its last
// event, and what it left behind is read back. In real time (for a scenario
// that keeps some of this desktop's services, whose deadlines are real), the
// scenario ends itself with a "quit" event.
struct ScenarioRun {
    QString out;                // where the program wrote its state lines and pictures
    QString errors;             // what it wrote to stderr, and a bad exit or a hang
    QList<QJsonObject> states;  // the lines of state.jsonl, in order
    QStringList log;            // the program's log lines

    enum class Time { virtualTime, realTime };

    // Runs `scenario` (a scenario file's JSON) and waits up to five minutes.
    static ScenarioRun start(const QString& home, const QByteArray& scenario, Time time = Time::virtualTime);

    // The state lines by their label (the last line of each label).
    QMap<QString, QJsonObject> byLabel() const;
    // The record the program wrote beside a picture, `name` in the output
    // folder (a JSON object); empty when there is none.
    QJsonObject record(const QString& name) const;
    // The texts such a record lists as drawn, as drawn (cut where they were
    // cut), in drawing order.
    QStringList recordedTexts(const QString& name) const;
};
