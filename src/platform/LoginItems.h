#pragma once

#include <QObject>

// Registration of the application as one of the user's login items.
class LoginItems : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Registers the main application to open at login; false when the
    // system refuses (nothing is registered then).
    virtual bool registerMainApp() = 0;
    virtual bool isRegistered() const = 0;
};
