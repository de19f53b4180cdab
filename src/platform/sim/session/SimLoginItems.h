#pragma once

#include "platform/session/LoginItems.h"

// There is no login-item service on this machine: the registration is kept
// here, every attempt is counted, and a test can make the system refuse
// changes with a description of its own.
class SimLoginItems final : public LoginItems {
    Q_OBJECT
public:
    using LoginItems::LoginItems;

    bool registerMainApp() override { return change(true); }
    bool unregisterMainApp() override { return change(false); }
    bool isRegistered() const override { return m_registered; }
    QString failure() const override { return m_failure; }

    int attempts() const { return m_attempts; }
    void setRegistered(bool registered) { m_registered = registered; }
    // Refuses every later change with `description`; an empty one accepts them.
    void setRefusal(const QString& description) { m_refusal = description; }
    void setRefuses(bool refuses) { m_refusal = refuses ? QStringLiteral("refused") : QString(); }

private:
    bool change(bool registered) {
        ++m_attempts;
        if (!m_refusal.isEmpty()) {
            m_failure = m_refusal;
            return false;
        }
        m_registered = registered;
        return true;
    }

    bool m_registered = false;
    QString m_refusal;
    QString m_failure;
    int m_attempts = 0;
};
