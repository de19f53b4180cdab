#pragma once

#include "platform/Relauncher.h"

#include <QString>
#include <QStringList>

// Relaunches a program directly, never through a shell: the path and the
// arguments reach the system as they are.
//
// A detached waiter process is forked that blocks on a pipe whose write end
// only this process holds (it is closed on exec, so our other children do not
// keep it). The pipe closes when this process ends, however it ends; only then
// does the waiter replace itself with the program. So the new copy never runs
// beside the old one, and no fixed delay is guessed.
//
// The new copy gets this process's environment without `dropped` variables.
class ProcessRelauncher final : public Relauncher {
public:
    // What makes a run scripted (the scenario and its clock): a copy started
    // afresh does not play the scenario again; where it records to stays.
    static const QStringList kScenarioVariables;

    // This executable (QCoreApplication::applicationFilePath()), without
    // arguments, as a fresh start: without kScenarioVariables.
    ProcessRelauncher();
    ProcessRelauncher(QString program, QStringList arguments, QStringList dropped = {});

    bool relaunchAfterExit() override;

    const QString& program() const { return m_program; }

private:
    QString m_program;
    QStringList m_arguments;
    QStringList m_dropped;
};
