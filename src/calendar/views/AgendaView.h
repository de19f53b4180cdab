#pragma once

#include "model/calendar/AgendaEvent.h"

#include <QDateTime>
#include <QList>
#include <QPainter>
#include <QRectF>

#include <functional>
#include <optional>

class Clock;
class HitRegions;
class UserDefaults;
class Workspace;

// The agenda shown on the hovered island while a meeting pops up: a header
// ("Today", "Next up" or "Nothing coming up", "+N more" past four events)
// and a row for each of the first four events, each with a small join
// button ("agenda.join.<id>") and, on the popping event's row, "Ignore"
// ("agenda.ignore"). Redrawn every 30 s while it shows.
class AgendaView {
public:
    struct Services {
        const Clock& clock;
        const UserDefaults& defaults;
        Workspace& workspace;
    };

    AgendaView(QList<AgendaEvent> events, std::function<void(const AgendaEvent&)> joined,
               std::optional<QString> ignorable)
        : m_events(std::move(events)), m_joined(std::move(joined)), m_ignorable(std::move(ignorable)) {}

    // The header's title, by the clock's present day.
    QString headline(const Clock& clock) const;
    // Draws the agenda into `slot`, countdowns as at `date`.
    void paint(QPainter& painter, const QRectF& slot, const QDateTime& date, const Services& services,
               HitRegions* hits) const;

private:
    void paintRow(QPainter& painter, const QRectF& row, const AgendaEvent& event, const QDateTime& date,
                  const Services& services, HitRegions* hits) const;

    QList<AgendaEvent> m_events;
    std::function<void(const AgendaEvent&)> m_joined;
    std::optional<QString> m_ignorable;
};
