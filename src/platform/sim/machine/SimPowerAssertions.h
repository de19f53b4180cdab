#pragma once

#include "platform/machine/PowerAssertions.h"

#include <QList>

// There is no power manager on this machine: the assertions held are kept
// here to be inspected, and tests can make the manager refuse new ones.
class SimPowerAssertions final : public PowerAssertions {
    Q_OBJECT
public:
    using PowerAssertions::PowerAssertions;

    Created create(Kind kind, int level, const QString& name) override;
    void release(ID id) override;

    struct Assertion {
        ID id = 0;
        Kind kind = Kind::preventUserIdleDisplaySleep;
        int level = 0;
        QString name;
        bool operator==(const Assertion&) const = default;
    };
    // What is held now.
    const QList<Assertion>& held() const { return m_held; }
    // A status with which every following create() fails (0 accepts them again).
    void setRefusal(Status status) { m_refusal = status; }

private:
    QList<Assertion> m_held;
    ID m_nextID = 1;
    Status m_refusal = 0;
};
