#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// The power manager's assertions: named claims that keep the Mac (or only its
// display) from sleeping when the user is idle. Main thread only.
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
    virtual Created create(Kind kind, int level, const QString& name) = 0;
    // Releases a held assertion; an unknown identifier is ignored.
    virtual void release(ID id) = 0;
};
