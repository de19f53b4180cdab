#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>

// One event as the calendar store hands it out, before the island makes an
// agenda event of it. The store may leave out the identifier, the title, the
// calendar's colour and the URL.
struct CalendarStoreEvent {
    std::optional<QString> id;
    std::optional<QString> title;
    QDateTime start;
    QDateTime end;
    bool isAllDay = false;
    std::optional<QColor> calendarColor;
    QString calendarId;
    std::optional<QUrl> url;
    QString location;  // empty: none
    QString notes;     // empty: none

    bool operator==(const CalendarStoreEvent&) const = default;
};
