#pragma once

#include "platform/session/LocalDirectory.h"

#include <optional>

// The account directory with a login password (and, if wished, another
// account name and full name) set by tests and scenarios; checks are made
// against it.
class SimLocalDirectory final : public LocalDirectory {
    Q_OBJECT
public:
    using LocalDirectory::LocalDirectory;

    QString currentUser() const override { return m_user ? *m_user : LocalDirectory::currentUser(); }
    QString fullName() const override { return m_fullName ? *m_fullName : LocalDirectory::fullName(); }
    bool isPassword(const Secret& password) const override;

    void setPassword(const QString& password) { m_password = Secret::fromText(password); }
    void setCurrentUser(const QString& user) { m_user = user; }
    void setFullName(const QString& name) { m_fullName = name; }

private:
    std::optional<Secret> m_password;
    std::optional<QString> m_user;
    std::optional<QString> m_fullName;
};
