#pragma once

#include "platform/workspace/RunningApplications.h"

#include <QStringList>

#include <functional>
#include <mutex>
#include <utility>

// The running applications as tests and scenarios list them. Any thread.
class SimRunningApplications : public RunningApplications {
    Q_OBJECT
public:
    using RunningApplications::RunningApplications;

    QList<qint64> processIdentifiers(const QString& bundleIdentifier) override;

    // One more running process, or one less. Each application whose last
    // process goes is announced (applicationTerminated).
    void add(const QString& bundleIdentifier, qint64 processIdentifier);
    void remove(qint64 processIdentifier);
    // Exactly these applications run (one made-up process each).
    void setRunning(const QStringList& bundleIdentifiers);
    // Starts the application with one made-up process, unless it runs already.
    void launch(const QString& bundleIdentifier);
    // Ends every process of the application.
    void terminate(const QString& bundleIdentifier);

private:
    // Replaces the list under the lock, then announces the applications that
    // no longer run.
    void change(const std::function<void(QList<std::pair<QString, qint64>>&)>& edit);

    std::mutex m_mutex;
    QList<std::pair<QString, qint64>> m_running;
    qint64 m_nextProcess = 30'000;  // above the ones setRunning() hands out
};
