#pragma once

#include "platform/RunningApplications.h"

#include <QStringList>

#include <mutex>
#include <utility>

// The running applications as tests and scenarios list them. Any thread.
class SimRunningApplications : public RunningApplications {
    Q_OBJECT
public:
    using RunningApplications::RunningApplications;

    QList<qint64> processIdentifiers(const QString& bundleIdentifier) override;

    // One more running process, or one less.
    void add(const QString& bundleIdentifier, qint64 processIdentifier);
    void remove(qint64 processIdentifier);
    // Exactly these applications run (one made-up process each).
    void setRunning(const QStringList& bundleIdentifiers);

private:
    std::mutex m_mutex;
    QList<std::pair<QString, qint64>> m_running;
};
