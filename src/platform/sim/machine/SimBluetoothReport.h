#pragma once

#include "platform/machine/BluetoothReport.h"

#include <QList>

class Clock;

// The profiler of a desktop that has none: what its runs answer is scripted
// by tests and scenarios, and every run is counted. Until scripted, a run
// fails to launch.
class SimBluetoothReport final : public BluetoothReport {
    Q_OBJECT
public:
    // What every later run answers.
    struct Script {
        std::optional<QByteArray> output;  // none: the launch fails
        double delay = 0;                  // seconds before the answer comes
        bool hang = false;                 // never answers by itself
    };

    explicit SimBluetoothReport(Clock& clock, QObject* parent = nullptr);

    void run(Answer done) override;

    void setScript(Script script) { m_script = std::move(script); }
    const Script& script() const { return m_script; }
    // Runs started so far, and those the time limit ended.
    int runs() const { return m_runs; }
    int timedOut() const { return m_timedOut; }

private:
    Clock& m_clock;
    Script m_script;
    int m_runs = 0;
    int m_timedOut = 0;
};
