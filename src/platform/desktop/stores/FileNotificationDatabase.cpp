#include "platform/desktop/stores/FileNotificationDatabase.h"

#include <QFile>

#include <unistd.h>

bool FileNotificationDatabase::isReadable() const { return ::access(QFile::encodeName(m_path).constData(), R_OK) == 0; }

// Notification Centre keeps its database only on its own desktop.
bool FileNotificationDatabase::mayAppear() const {
#if defined(Q_OS_MACOS)
    return true;
#else
    return false;
#endif
}
