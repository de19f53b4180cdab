#pragma once

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// One calendar event as the island shows it.
struct AgendaEvent {
    QString id;
    QString title;
    QDateTime start;
    QDateTime end;
    bool isAllDay = false;
    std::optional<QColor> tint;
    std::optional<QUrl> join;  // the meeting link

    bool operator==(const AgendaEvent&) const = default;
};

// One day of the calendar grid: its start and the events that start on it.
struct AgendaDay {
    QDateTime date;
    QList<AgendaEvent> events;

    bool operator==(const AgendaDay&) const = default;
};
