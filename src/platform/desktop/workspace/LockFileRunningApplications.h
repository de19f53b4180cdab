#pragma once

#include "platform/sim/workspace/SimRunningApplications.h"

#include <QString>

#include <functional>
#include <mutex>

// The form that sees other real processes: each copy of this program keeps
// an exclusive lock on a per-user file named after its bundle identifier and
// writes its process identifier into it. The system drops the lock when a
// copy ends in any way (a crash or a kill included), so a dead copy never
// counts as running. This machine has no way to see other applications:
// other bundle identifiers come from the simulated list (a scenario's).
class LockFileRunningApplications final : public SimRunningApplications {
    Q_OBJECT
public:
    using Reporter = std::function<void(const QString&)>;

    // `directory` holds the lock files; the own copy registers on the first
    // question about its own bundle identifier.
    LockFileRunningApplications(QString directory, QString ownBundleIdentifier, Reporter report);
    ~LockFileRunningApplications() override;

    QList<qint64> processIdentifiers(const QString& bundleIdentifier) override;

    QString lockPath() const;

    // A lock file deleted or replaced while this copy runs would let a second
    // copy start beside it: when the path no longer names the locked file,
    // the lock is taken again on a fresh one (logged).
    void renewOwnRegistration() override;

private:
    void registerOwnCopy();
    qint64 holderProcess() const;

    QString m_directory;
    QString m_bundleIdentifier;
    Reporter m_report;
    std::mutex m_mutex;  // the registration: asked from any thread, renewed on the main one
    int m_fd = -1;
    bool m_tried = false;
    bool m_holdsLock = false;
};
