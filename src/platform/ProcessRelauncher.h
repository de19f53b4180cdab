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
class ProcessRelauncher final : public Relauncher {
public:
    // This executable (QCoreApplication::applicationFilePath()), without arguments.
    ProcessRelauncher();
    ProcessRelauncher(QString program, QStringList arguments);

    bool relaunchAfterExit() override;

    const QString& program() const { return m_program; }

private:
    QString m_program;
    QStringList m_arguments;
};
