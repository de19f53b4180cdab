#pragma once

#include "platform/stores/NotificationDatabase.h"

// The database under this user's home, readable when the file is: the file's
// permissions are this desktop's only gate. No notification daemon here
// writes such a file, so the store stays unreadable unless one is put there.
class FileNotificationDatabase final : public NotificationDatabase {
public:
    explicit FileNotificationDatabase(const QString& home) : m_path(pathUnder(home)) {}

    QString path() const override { return m_path; }
    bool isReadable() const override;
    bool mayAppear() const override;

private:
    QString m_path;
};
