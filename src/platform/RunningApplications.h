#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <QStringList>

#include <functional>
#include <mutex>

// The applications running for this user, found by bundle identifier. It only
// ever asks: nothing here launches an application. There is no such service on
// this machine, so the list is scripted (by tests and scenarios); the program's
// own copies are seen for real (LockFileRunningApplications). Any thread.
class RunningApplications : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The process identifiers of the running applications with this bundle
    // identifier, this process included when it carries it.
    virtual QList<qint64> processIdentifiers(const QString& bundleIdentifier);
    // Whether some running application has this bundle identifier.
    bool isRunning(const QString& bundleIdentifier) { return !processIdentifiers(bundleIdentifier).isEmpty(); }

    // Simulation: one more running process, or one less.
    void add(const QString& bundleIdentifier, qint64 processIdentifier);
    void remove(qint64 processIdentifier);
    // Simulation: exactly these applications run (one made-up process each).
    void setRunning(const QStringList& bundleIdentifiers);

private:
    std::mutex m_mutex;
    QList<std::pair<QString, qint64>> m_running;
};

// The scripted form tests install.
using SimulatedRunningApplications = RunningApplications;

// The form that sees other real processes: each copy of this program keeps
// an exclusive lock on a per-user file named after its bundle identifier and
// writes its process identifier into it. The system drops the lock when a
// copy ends in any way (a crash or a kill included), so a dead copy never
// counts as running. Other bundle identifiers come from the scripted list.
class LockFileRunningApplications final : public RunningApplications {
    Q_OBJECT
public:
    using Reporter = std::function<void(const QString&)>;

    // `directory` holds the lock files; the own copy registers on the first
    // question about its own bundle identifier.
    LockFileRunningApplications(QString directory, QString ownBundleIdentifier, Reporter report);
    ~LockFileRunningApplications() override;

    QList<qint64> processIdentifiers(const QString& bundleIdentifier) override;

    QString lockPath() const;

private:
    void registerOwnCopy();
    qint64 holderProcess() const;

    QString m_directory;
    QString m_bundleIdentifier;
    Reporter m_report;
    int m_fd = -1;
    bool m_tried = false;
    bool m_holdsLock = false;
};
