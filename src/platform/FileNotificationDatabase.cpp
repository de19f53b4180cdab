/*
 * Asks the system afresh at each call whether the database file may be read; access() judges by
 * the real user id, not the effective one.
 */
#include "platform/FileNotificationDatabase.h"

#include <QFile>

#include <unistd.h>

bool FileNotificationDatabase::isReadable() const { return ::access(QFile::encodeName(m_path).constData(), R_OK) == 0; }
