/*
 * Words an event's start in two ways: as a date or time label, and as a distance from a given
 * moment. Both take the present from the clock passed in and count days in the zone of
 * CalendarDays.
 */
#include "model/calendar/AgendaEvent.h"

#include "base/ClockStyle.h"
#include "base/Formatters.h"
#include "model/calendar/CalendarDays.h"
#include "platform/Clock.h"

#include <cmath>

namespace {

// Six days: closer starts read as a weekday, later ones as a date.
constexpr qint64 kWeekdayBandSeconds = 518'400;

}  // namespace

QString AgendaEvent::timeLabel(const Clock& clock, const UserDefaults& defaults) const {
    const QDateTime now = clock.now();
    const QTimeZone zone = CalendarDays::zone();
    const QString time = ClockStyle::uses24Hour(defaults) ? QStringLiteral("HH:mm") : QStringLiteral("h:mm a");
    const bool today = CalendarDays::dayOf(start, zone) == CalendarDays::dayOf(now, zone);
    if (today) return isAllDay ? QStringLiteral("all day") : Formatters::string(start, time);
    // Past starts give a negative difference, so they too read as a weekday.
    const bool withinSixDays = now.secsTo(start) < kWeekdayBandSeconds;
    const QString date = withinSixDays ? QStringLiteral("EEE") : QStringLiteral("d MMM");
    return Formatters::string(start, isAllDay ? date : date + ' ' + time);
}

QString AgendaEvent::countdown(const QDateTime& from, const Clock& clock) const {
    const QDateTime now = clock.now();
    // Progress is judged by the clock, while the distance below runs from `from`.
    if (start <= now && end > now) return QStringLiteral("now");
    // std::round takes halves away from zero.
    const qint64 m = qint64(std::round(double(from.msecsTo(start)) / 60'000.0));
    // A start 12 minutes back gives -12, negated for the text.
    if (m < 0) return QStringLiteral("started %1m ago").arg(-m);
    if (m == 0) return QStringLiteral("now");
    if (m <= 59) return QStringLiteral("in %1m").arg(m);
    const double h = double(m) / 60.0;
    // QString::number writes a full stop whatever the locale.
    if (h < 2) return QStringLiteral("in ") + QString::number(h, 'f', 1) + 'h';
    // 150 minutes is 2.5 hours and reads "in 3h"; 1439 minutes still lands here and reads "in
    // 24h".
    if (h < 24) return QStringLiteral("in %1h").arg(qint64(std::round(h)));
    // Dates are compared, not spans of 24 hours: Monday 23:00 to Wednesday 01:00 is 26 hours but
    // reads "in 2d".
    const qint64 d = CalendarDays::daysBetween(from, start, CalendarDays::zone()).value_or(0);
    if (d == 1) return QStringLiteral("tomorrow");
    return QStringLiteral("in %1d").arg(d);
}
