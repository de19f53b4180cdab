/*
 * Keeps pairs of bundle and process identifier in one list, and each method holds the mutex for
 * its whole body.
 */
#include "platform/SimRunningApplications.h"

// Several processes may share a bundle identifier; they come back in list order, and an unknown
// one gives an empty list.
QList<qint64> SimRunningApplications::processIdentifiers(const QString& bundleIdentifier) {
    std::lock_guard lock(m_mutex);
    QList<qint64> result;
    for (const auto& [bundle, pid] : m_running)
        if (bundle == bundleIdentifier) result.append(pid);
    return result;
}

void SimRunningApplications::add(const QString& bundleIdentifier, qint64 processIdentifier) {
    std::lock_guard lock(m_mutex);
    m_running.append({bundleIdentifier, processIdentifier});
}

void SimRunningApplications::remove(qint64 processIdentifier) {
    std::lock_guard lock(m_mutex);
    m_running.removeIf([processIdentifier](const auto& entry) { return entry.second == processIdentifier; });
}

void SimRunningApplications::setRunning(const QStringList& bundleIdentifiers) {
    std::lock_guard lock(m_mutex);
    m_running.clear();
    // Numbering restarts on each call: two names get 10000 and 10001, even when they are equal.
    qint64 pid = 10'000;
    for (const auto& bundle : bundleIdentifiers) m_running.append({bundle, pid++});
}
