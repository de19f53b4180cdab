#pragma once

#include "model/calendar/AgendaEvent.h"

#include <QDateTime>
#include <QPainter>
#include <QRectF>

#include <functional>

class Clock;
class HitRegions;
class UserDefaults;
class Workspace;

// The meeting pop-up card: a dot in the event's colour, the title, the start
// and a live countdown, and a prominent join button ("calendar.join") when
// the event has a meeting link. Redrawn every second while it shows.
class EventAnnouncement {
public:
    struct Services {
        const Clock& clock;
        const UserDefaults& defaults;
        Workspace& workspace;
    };

    EventAnnouncement(AgendaEvent event, std::function<void(const AgendaEvent&)> joined)
        : m_event(std::move(event)), m_joined(std::move(joined)) {}

    // Draws the card into `slot` as at `date` (the countdown's reference).
    void paint(QPainter& painter, const QRectF& slot, const QDateTime& date, const Services& services,
               HitRegions* hits) const;

private:
    AgendaEvent m_event;
    std::function<void(const AgendaEvent&)> m_joined;
};
