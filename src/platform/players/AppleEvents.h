#pragma once

#include <QString>

// The Automation permission: whether this program may send Apple events to
// another application. Safe to use from any thread.
class AppleEvents {
public:
    // The system's answers to the permission query.
    static constexpr qint32 kGranted = 0;
    static constexpr qint32 kDenied = -1743;           // the user refused
    static constexpr qint32 kConsentRequired = -1744;  // the user has not decided yet
    static constexpr qint32 kNotRunning = -600;        // the target is not running
    static constexpr qint32 kNoTarget = -1705;         // no Apple event target can be made for the identifier

    virtual ~AppleEvents() = default;

    // Whether Apple events of any kind may be sent to the application with
    // `bundleID`; with `askUser` the user is asked when they have not decided
    // yet. Blocks, sometimes for a very long time (a hung target, a consent
    // prompt): never call it on the main thread. Any other status code may come
    // back too.
    virtual qint32 permissionStatus(const QString& bundleID, bool askUser) = 0;
};
