/*
 * Readable needs both the access switch and the file's own read permission, checked on each call.
 */
#include "platform/sim/SimNotificationDatabase.h"

#include <QFile>

#include <unistd.h>

bool SimNotificationDatabase::isReadable() const {
    return m_access.load() && ::access(QFile::encodeName(m_path).constData(), R_OK) == 0;
}
