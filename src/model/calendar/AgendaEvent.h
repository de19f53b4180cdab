#pragma once

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

class Clock;
class UserDefaults;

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

    // When it starts, as the agenda rows and the meeting card show it: the
    // time alone today ("all day" for an all-day event), the weekday and time
    // within six days of now (or in the past), else the day and month with
    // the time. The 12- or 24-hour clock is the user's choice.
    QString timeLabel(const Clock& clock, const UserDefaults& defaults) const;

    // How far the start is from `from`: "now", "in 5m", "in 1.5h", "in 3h",
    // "tomorrow", "in 4d" or "started 12m ago". An event in progress by the
    // clock's present reads "now" whatever `from` is.
    QString countdown(const QDateTime& from, const Clock& clock) const;
};

// One day of the calendar grid: its start and the events that start on it.
struct AgendaDay {
    QDateTime date;
    QList<AgendaEvent> events;

    bool operator==(const AgendaDay&) const = default;
};
