/*
 * Keeps a mutex-guarded list of bundle and process pairs, in which one bundle may own several
 * processes. Additions append under the lock and announce nothing. Removals and whole replacements
 * go through change(), which compares the bundles present before and after the edit and emits
 * applicationTerminated for those that vanished.
 */
#include "platform/sim/workspace/SimRunningApplications.h"

#include <QSet>

QList<qint64> SimRunningApplications::processIdentifiers(const QString& bundleIdentifier) {
    std::lock_guard lock(m_mutex);
    QList<qint64> result;
    for (const auto& [bundle, pid] : m_running)
        if (bundle == bundleIdentifier) result.append(pid);
    return result;
}

// `edit` runs with the non-recursive mutex held, so it must work on the list it is handed and call
// no locking method of this object.
void SimRunningApplications::change(const std::function<void(QList<std::pair<QString, qint64>>&)>& edit) {
    QStringList gone;
    {
        std::lock_guard lock(m_mutex);
        // Sets reduce processes to bundles: with A as 1 and 2 and B as 3, removing 1 announces
        // nothing, while removing 3 announces B.
        QSet<QString> before;
        for (const auto& entry : m_running) before.insert(entry.first);
        edit(m_running);
        QSet<QString> after;
        for (const auto& entry : m_running) after.insert(entry.first);
        for (const auto& entry : std::as_const(before))
            if (!after.contains(entry)) gone.append(entry);
    }
    // QSet iterates in no fixed order; sorting gives the notices a repeatable one.
    gone.sort();
    // Outside the lock: a receiver may ask what runs.
    for (const auto& bundle : std::as_const(gone)) emit applicationTerminated(bundle);
}

void SimRunningApplications::add(const QString& bundleIdentifier, qint64 processIdentifier) {
    std::lock_guard lock(m_mutex);
    m_running.append({bundleIdentifier, processIdentifier});
}

void SimRunningApplications::remove(qint64 processIdentifier) {
    change([processIdentifier](auto& running) {
        running.removeIf([processIdentifier](const auto& entry) { return entry.second == processIdentifier; });
    });
}

void SimRunningApplications::setRunning(const QStringList& bundleIdentifiers) {
    change([&bundleIdentifiers](auto& running) {
        running.clear();
        // Numbering restarts at each call, so a bundle that stays may get another number without a
        // notice.
        qint64 pid = 10'000;
        for (const auto& bundle : bundleIdentifiers) running.append({bundle, pid++});
    });
}

void SimRunningApplications::launch(const QString& bundleIdentifier) {
    std::lock_guard lock(m_mutex);
    for (const auto& entry : std::as_const(m_running))
        if (entry.first == bundleIdentifier) return;
    m_running.append({bundleIdentifier, m_nextProcess++});
}

void SimRunningApplications::terminate(const QString& bundleIdentifier) {
    change([&bundleIdentifier](auto& running) {
        running.removeIf([&bundleIdentifier](const auto& entry) { return entry.first == bundleIdentifier; });
    });
}
