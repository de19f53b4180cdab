/*
 * Runs a program in a child process and hands its standard output to the caller's callback. Three
 * events compete to end a run: the child finishing, failing to start, or reaching the time limit;
 * the first one answers and the rest find the callback gone.
 */
#include "platform/desktop/machine/ProcessBluetoothReport.h"

#include "platform/Clock.h"

#include <QFileInfo>
#include <QPointer>
#include <QProcess>

#include <memory>

ProcessBluetoothReport::ProcessBluetoothReport(Clock& clock, QString program, QStringList arguments, QObject* parent)
    : BluetoothReport(parent), m_clock(clock), m_program(std::move(program)), m_arguments(std::move(arguments)) {}

bool ProcessBluetoothReport::isInstalled() { return QFileInfo(QString::fromLatin1(kProfiler)).isExecutable(); }

void ProcessBluetoothReport::run(Answer done) {
    // The child runs on its own; the main thread only hears its pipe and its
    // end through the event loop, so it never waits for the profiler.
    auto* child = new QProcess(this);
    child->setStandardErrorFile(QProcess::nullDevice());
    auto pending = std::make_shared<Answer>(std::move(done));
    auto limit = std::make_shared<TimerHandle>();
    // The callback is moved out and cleared before it is called, so a late event, or one raised
    // from within the callback, cannot answer twice.
    const auto answer = [pending, limit](std::optional<QByteArray> output) {
        limit->cancel();
        if (!*pending) return;
        Answer take = std::move(*pending);
        *pending = nullptr;
        take(std::move(output));
    };
    connect(child, &QProcess::finished, this, [child, answer] {
        answer(child->readAllStandardOutput());
        child->deleteLater();
    });
    connect(child, &QProcess::errorOccurred, this, [child, answer](QProcess::ProcessError error) {
        // After other errors, such as a crash, finished still follows and answers with what was
        // read.
        if (error != QProcess::FailedToStart) return;
        answer(std::nullopt);
        child->deleteLater();
    });
    *limit = m_clock.after(kTimeLimit, [child = QPointer(child), answer] {
        answer(std::nullopt);
        if (!child) return;
        // Disconnected first, so that the kill does not run the handlers above while
        // waitForFinished blocks, for up to a second.
        child->disconnect();
        child->kill();
        child->waitForFinished(1000);
        child->deleteLater();
    });
    child->start(m_program, m_arguments, QIODevice::ReadOnly);
}
