#pragma once

#include "platform/LoginItems.h"

// There is no login-item service on this machine: the registration is kept
// here, every attempt is counted, and a test can make the system refuse it.
class SimLoginItems final : public LoginItems {
    Q_OBJECT
public:
    using LoginItems::LoginItems;

    bool registerMainApp() override {
        ++m_attempts;
        if (m_refuses) return false;
        m_registered = true;
        return true;
    }
    bool isRegistered() const override { return m_registered; }

    int attempts() const { return m_attempts; }
    void setRefuses(bool refuses) { m_refuses = refuses; }

private:
    bool m_registered = false;
    bool m_refuses = false;
    int m_attempts = 0;
};
