#pragma once

#include <QObject>

// The left mouse button as other applications see it: a drag with the button
// held, and its release. The desktop reports these for every application but
// ours; our own windows see their own events. Main thread. Where the desktop
// gives no such events the signals never come, and nothing waits for them.
class GlobalMouseMonitors : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // The pointer moved with the left button down in another application.
    void leftMouseDragged();
    // The left button came up in another application.
    void leftMouseUp();
};
