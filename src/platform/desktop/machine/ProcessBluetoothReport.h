#pragma once

#include "platform/machine/BluetoothReport.h"

#include <QString>
#include <QStringList>

class Clock;

// The profiler as a child process: its standard output is read to the end,
// its standard error goes to the null device, and its exit status is ignored.
// The time limit runs on `clock` and kills the child.
class ProcessBluetoothReport final : public BluetoothReport {
    Q_OBJECT
public:
    static constexpr const char* kProfiler = "/usr/sbin/system_profiler";

    // The system profiler by default; tests hand in another program.
    explicit ProcessBluetoothReport(Clock& clock, QString program = QString::fromLatin1(kProfiler),
                                    QStringList arguments = {QStringLiteral("-json"),
                                                             QStringLiteral("SPBluetoothDataType")},
                                    QObject* parent = nullptr);

    // Whether the profiler is installed here (this desktop has none).
    static bool isInstalled();

    void run(Answer done) override;

private:
    Clock& m_clock;
    QString m_program;
    QStringList m_arguments;
};
