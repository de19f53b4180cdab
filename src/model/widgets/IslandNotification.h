#pragma once

#include <QDateTime>
#include <QString>

// One of Notification Centre's notifications. Equal when every field is.
struct IslandNotification {
    QString id;  // the record's identifier in decimal
    QString bundleID;
    QString app;     // the posting application's display name
    QString title;   // the first line; empty only when the record has a body alone
    QString body;    // the second line; may be empty
    QDateTime date;  // delivered (requested, when it carries no delivery time)

    // How long before `now` it came, for the row's corner: "now" under a
    // minute (and for a date ahead of `now`), then "5m", "3h", the weekday
    // ("EEE") under six days, else day and month ("d MMM").
    QString age(const QDateTime& now) const;

    bool operator==(const IslandNotification&) const = default;
};
