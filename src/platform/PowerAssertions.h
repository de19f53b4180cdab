#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// The power manager's assertions: named claims that keep the Mac (or only its
// display) from sleeping when the user is idle. There is no power manager on
// this machine, so the assertions held are simulated and can be inspected, and
// tests can make the manager refuse new ones. Main thread only.
class PowerAssertions : public QObject {
    Q_OBJECT
public:
    using ID = quint32;
    using Status = qint32;  // 0 is success; the manager's own error numbers otherwise

    // What an assertion prevents.
    enum class Kind {
        preventUserIdleDisplaySleep,  // the display stays on (and so the system)
        preventUserIdleSystemSleep,   // the system stays awake; the display may sleep
    };
    // The power manager's name of the kind ("PreventUserIdleDisplaySleep", …).
    static QString typeName(Kind kind);

    struct Created {
        std::optional<ID> id;  // set on success
        Status status = 0;     // non-zero on failure
    };

    using QObject::QObject;

    // Creates a named assertion at a level (255 is "on"). On failure answers
    // the manager's status and holds nothing.
    Created create(Kind kind, int level, const QString& name);
    // Releases a held assertion; an unknown identifier is ignored.
    void release(ID id);

    // Simulation: what is held now, and a status with which every following
    // create() fails (0 accepts them again).
    struct Assertion {
        ID id = 0;
        Kind kind = Kind::preventUserIdleDisplaySleep;
        int level = 0;
        QString name;
        bool operator==(const Assertion&) const = default;
    };
    const QList<Assertion>& held() const { return m_held; }
    void setRefusal(Status status) { m_refusal = status; }

private:
    QList<Assertion> m_held;
    ID m_nextID = 1;
    Status m_refusal = 0;
};
