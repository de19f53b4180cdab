#pragma once

#include <QObject>
#include <QString>

// Registration of the application as one of the user's login items.
class LoginItems : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Registers the main application to open at login; false when the
    // system refuses (nothing is registered then, and failure() says why).
    virtual bool registerMainApp() = 0;
    // Takes the registration away; false when the system refuses (failure()
    // says why).
    virtual bool unregisterMainApp() = 0;
    virtual bool isRegistered() const = 0;
    // Why the last refused change was refused.
    virtual QString failure() const = 0;
};
