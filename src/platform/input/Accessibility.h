#pragma once

#include <QObject>
#include <QString>

#include <optional>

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

    // Whether the user asked the system to reduce motion: looping previews
    // then stand still. False where the desktop offers no such setting.
    virtual bool reducesMotion() const = 0;

    // The element that has the keyboard focus, system-wide.
    struct FocusedElement {
        qint64 pid = 0;
        std::optional<QString> bundleID;  // none: no running application, or it has no identifier
        std::optional<QString> subrole;   // none: missing, or not a text
    };
    struct Focus {
        std::optional<FocusedElement> element;
        // With no element: the accessibility error code (0 when the answer was
        // not an element at all).
        int error = 0;
    };
    virtual Focus focusedElement() const = 0;

    // The error codes a focus answer may carry.
    static constexpr int kErrorCannotComplete = -25204;
    static constexpr int kErrorNoValue = -25212;
};
