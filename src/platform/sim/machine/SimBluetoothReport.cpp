#include "platform/sim/machine/SimBluetoothReport.h"

#include "platform/Clock.h"

#include <QPointer>

#include <memory>

SimBluetoothReport::SimBluetoothReport(Clock& clock, QObject* parent) : BluetoothReport(parent), m_clock(clock) {}

void SimBluetoothReport::run(Answer done) {
    ++m_runs;
    // Whichever comes first, the answer or the time limit, answers and takes
    // the other's timer away, as a child that exits ends its time limit: a run
    // that is over wakes the program no more.
    struct Pending {
        Answer done;
        TimerHandle answer;
        TimerHandle limit;
    };
    auto pending = std::make_shared<Pending>();
    pending->done = std::move(done);
    const auto answer = [pending](std::optional<QByteArray> output) {
        if (!pending->done) return;
        Answer take = std::move(pending->done);
        pending->done = nullptr;
        pending->answer.cancel();
        pending->limit.cancel();
        take(std::move(output));
    };
    const Script script = m_script;
    if (!script.hang && script.delay <= 0) {
        // Like a child that answers at once: later, but on the next pass of the main loop.
        m_clock.onMain([answer, output = script.output] { answer(output); });
        return;
    }
    if (!script.hang && script.delay < kTimeLimit)
        pending->answer = m_clock.after(script.delay, [answer, output = script.output] { answer(output); });
    pending->limit = m_clock.after(kTimeLimit, [answer, pending, self = QPointer(this)] {
        if (pending->done && self) ++self->m_timedOut;
        answer(std::nullopt);
    });
}
