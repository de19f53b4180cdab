#pragma once

#include <QDateTime>
#include <QString>

// One of Notification Centre's notifications.
struct IslandNotification {
    QString id;  // the record's identifier in decimal
    QString bundleID;
    QString app;
    QString title;
    QString body;
    QDateTime date;

    bool operator==(const IslandNotification&) const = default;
};
