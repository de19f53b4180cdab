#pragma once

#include <QObject>
#include <QPointF>

// The mouse pointer as the island needs it: where it is on the desktop, in
// the desktop's global screen coordinates (origin at the bottom-left of the
// first screen, y up), and the clicks a listen-only tap would see anywhere on
// the desktop. Clicks on the program's own windows reach those windows as
// their own events, not through here. Main thread.
class Pointer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The last known location; the origin before any is known.
    virtual QPointF location() const = 0;

    // Whether a listen-only tap for clicks anywhere on the desktop can be
    // made; without one, pressed() never comes.
    virtual bool canWatchClicks() const = 0;

signals:
    // Mouse moved or dragged, anywhere on the desktop.
    void moved(QPointF location);
    // A left or right mouse-down anywhere on the desktop (only where clicks
    // can be watched).
    void pressed(QPointF location, bool rightButton);
};
