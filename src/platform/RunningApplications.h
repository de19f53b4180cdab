#pragma once

#include <QString>
#include <QStringList>

#include <mutex>

// The applications running in the user's session, told apart by bundle
// identifier. It only ever asks: nothing here launches an application. There
// is no such service on this machine; tests and scenarios set the list.
// Safe to use from any thread.
class RunningApplications {
public:
    // Whether some running application has this bundle identifier.
    bool isRunning(const QString& bundleID) const;

    // Simulation: the bundle identifiers of the running applications.
    void setRunning(const QStringList& bundleIDs);

private:
    mutable std::mutex m_mutex;
    QStringList m_bundleIDs;
};
