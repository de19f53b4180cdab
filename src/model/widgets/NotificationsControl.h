#pragma once

#include "model/widgets/IslandNotification.h"

#include <QImage>
#include <QString>

// What the island's notifications card may ask of the notifications widget.
// None of it fails to the caller.
class NotificationsControl {
public:
    virtual ~NotificationsControl() = default;

    // Hides every notification listed so far ("Clear all"); later ones still show.
    virtual void clear() = 0;
    // Opens the application that posted `note`; only logs when it is no
    // longer installed.
    virtual void open(const IslandNotification& note) = 0;
    // The icon of the installed application with `bundleID`; a null image
    // when there is none (the card draws a placeholder).
    virtual QImage icon(const QString& bundleID) const = 0;
};
