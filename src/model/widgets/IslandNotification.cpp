/*
 * Turns the notification's date into a short age label that gets coarser as the notification gets
 * older.
 */
#include "model/widgets/IslandNotification.h"

#include "base/Formatters.h"

QString IslandNotification::age(const QDateTime& now) const {
    const qint64 s = date.secsTo(now);
    if (s < 60) return QStringLiteral("now");
    // Whole-number division drops the remainder: 119 seconds gives "1m".
    if (s < 3600) return QString::number(s / 60) + QLatin1Char('m');
    if (s < 86400) return QString::number(s / 3600) + QLatin1Char('h');
    if (s < 518400) return Formatters::string(date, QStringLiteral("EEE"));
    return Formatters::string(date, QStringLiteral("d MMM"));
}
