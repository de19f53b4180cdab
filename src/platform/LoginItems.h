#pragma once

#include <QObject>

// Registration of the application as one of the user's login items. There
// is no login-item service on this machine: the registration is kept here,
// and a test can make the system refuse it.
class LoginItems : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Registers the main application to open at login; false when refused.
    bool registerMainApp() {
        ++m_attempts;
        if (m_refuses) return false;
        m_registered = true;
        return true;
    }
    bool isRegistered() const { return m_registered; }

    int attempts() const { return m_attempts; }
    void setRefuses(bool refuses) { m_refuses = refuses; }

private:
    bool m_registered = false;
    bool m_refuses = false;
    int m_attempts = 0;
};
