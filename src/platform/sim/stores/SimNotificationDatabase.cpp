#include "platform/sim/stores/SimNotificationDatabase.h"

#include <QFile>

#include <unistd.h>

bool SimNotificationDatabase::isReadable() const {
    return m_access.load() && ::access(QFile::encodeName(m_path).constData(), R_OK) == 0;
}

bool SimNotificationDatabase::watch(std::function<void()> changed) const {
    m_watcher = std::move(changed);
    return true;
}

void SimNotificationDatabase::announceWritten() const {
    // A copy: the watcher may end or replace the watch while it runs.
    if (const auto watcher = m_watcher) watcher();
}
