#pragma once

#include <QObject>

// Whether the process is trusted to use the desktop's accessibility features
// (event taps, typing), and whether it may post keyboard events.
class Accessibility : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // False when not trusted or when trust cannot be asked about.
    virtual bool isTrusted() const = 0;
    // Asks the system for trust, showing its prompt when not trusted yet;
    // answers whether the process is trusted now (the user answers later).
    virtual bool requestTrust() = 0;

    // False where nothing can grant trust while the program runs (this
    // desktop has no accessibility service): waiting for it is pointless.
    virtual bool canBeGranted() const { return true; }

    // Whether the process may post keyboard events (typing on the lock screen).
    virtual bool canPostEvents() const = 0;
    // Asks the system for that permission; answers whether it is granted now.
    virtual bool requestPostEvents() = 0;
};
