#pragma once

#include "platform/session/Secret.h"

#include <QObject>
#include <QString>

// The local directory of user accounts: who is logged in, and whether a text
// is that user's login password. This machine offers no password check to
// the program, so here every check answers false, as a failed check does.
class LocalDirectory : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The current user's account name.
    virtual QString currentUser() const;
    // The current user's full name (the account's comment field up to its
    // first comma); empty when there is none.
    virtual QString fullName() const;

    // Whether `password` is the current user's login password. False when it
    // isn't, or when no check can be made.
    virtual bool isPassword(const Secret& password) const;
};
