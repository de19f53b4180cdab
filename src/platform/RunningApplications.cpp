/*
 * Answers from a scripted list that setRunning() replaces whole; one mutex keeps a query from
 * seeing it mid-change.
 */
#include "platform/RunningApplications.h"

bool RunningApplications::isRunning(const QString& bundleID) const {
    std::lock_guard lock(m_mutex);
    return m_bundleIDs.contains(bundleID);
}

void RunningApplications::setRunning(const QStringList& bundleIDs) {
    std::lock_guard lock(m_mutex);
    m_bundleIDs = bundleIDs;
}
