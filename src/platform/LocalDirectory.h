#pragma once

#include "platform/Secret.h"

#include <QObject>
#include <QString>

#include <optional>

// The local directory of user accounts: who is logged in, and whether a text
// is that user's login password. This machine offers no password check to
// the program, so a check can succeed only where one is configured (tests
// and scenarios); everywhere else it answers false, as a failed check does.
class LocalDirectory : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The current user's account name.
    QString currentUser() const;

    // Whether `password` is the current user's login password. False when it
    // isn't, or when no check can be made.
    bool isPassword(const Secret& password) const;

    // Simulation: the account's password, against which checks are made;
    // and another account name.
    void setPassword(const QString& password) { m_password = Secret::fromText(password); }
    void setCurrentUser(const QString& user) { m_user = user; }

private:
    std::optional<Secret> m_password;
    std::optional<QString> m_user;
};
