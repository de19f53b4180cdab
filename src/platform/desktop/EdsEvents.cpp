#include "platform/desktop/EdsEvents.h"

#include "platform/desktop/Libecal.h"

#include <QHash>
#include <QTimeZone>
#include <QUrl>

#include <mutex>

namespace {

QString edsText(const char* text) { return text ? QString::fromUtf8(text) : QString(); }

QDate edsDate(const ICalTime* time) {
    gint year = 0, month = 0, day = 0;
    i_cal_time_get_date(time, &year, &month, &day);
    return QDate(year, month, day);
}

// Qt's zone for a zone's name, from a cache: asking Qt for a zone reads its
// rules from disk, which a calendar's thousands of events would repeat.
// Mapping runs on libecal's worker as well as the main thread, hence the lock.
std::optional<QTimeZone> edsNamedZone(const QByteArray& name) {
    static std::mutex lock;
    static QHash<QByteArray, std::optional<QTimeZone>> known;
    const std::lock_guard guard(lock);
    if (const auto found = known.constFind(name); found != known.constEnd()) return *found;
    std::optional<QTimeZone> zone;
    if (QTimeZone candidate(name); candidate.isValid()) zone = candidate;
    // The cache holds the zones seen, a few dozen at most; a calendar inventing names cannot grow it without end.
    if (known.size() > 512) known.clear();
    known.insert(name, zone);
    return zone;
}

// The user's zone, taken once for as long as TZ says the same: the start of
// a day in the local time of a QDateTime asks the C library on every call,
// which costs tens of microseconds where no TZ is set.
QTimeZone edsLocalZone() {
    static std::mutex lock;
    static std::optional<std::pair<QByteArray, QTimeZone>> cached;
    const QByteArray tz = qgetenv("TZ");
    const std::lock_guard guard(lock);
    if (!cached || cached->first != tz) cached.emplace(tz, QTimeZone::systemTimeZone());
    return cached->second;
}

// The start of a day in the user's zone (the first valid moment of a day that begins in a gap).
QDateTime edsStartOfDay(const QDate& day) { return day.startOfDay(edsLocalZone()); }

// Qt's zone for libical's: its location ("Europe/Berlin"), else the last part
// of a TZID that names an Olson zone ("/freeassociation.sourceforge.net/Europe/Berlin").
std::optional<QTimeZone> edsZone(ICalTimezone* zone) {
    for (const char* name : {i_cal_timezone_get_location(zone), i_cal_timezone_get_tzid(zone)}) {
        if (!name || !*name) continue;
        const QByteArray id(name);
        if (const auto known = edsNamedZone(id)) return known;
        // A prefixed TZID: try its last two and three parts.
        const QList<QByteArray> parts = id.split('/');
        for (qsizetype keep : {2, 3}) {
            if (parts.size() <= keep) continue;
            if (const auto known = edsNamedZone(parts.mid(parts.size() - keep).join('/'))) return known;
        }
    }
    return std::nullopt;
}

bool edsRecurs(ICalComponent* component) {
    for (auto kind : {I_CAL_RRULE_PROPERTY, I_CAL_RDATE_PROPERTY}) {
        if (ICalProperty* property = i_cal_component_get_first_property(component, kind)) {
            g_object_unref(property);
            return true;
        }
    }
    return false;
}

// The zone a RECURRENCE-ID names by its TZID, for one that came without a
// resolved zone (libical resolves those of DTSTART, not this one's).
std::optional<QTimeZone> edsRecurrenceZone(ICalComponent* component) {
    std::optional<QTimeZone> zone;
    ICalProperty* property = i_cal_component_get_first_property(component, I_CAL_RECURRENCEID_PROPERTY);
    if (!property) return zone;
    if (ICalParameter* parameter = i_cal_property_get_first_parameter(property, I_CAL_TZID_PARAMETER)) {
        if (const char* tzid = i_cal_parameter_get_tzid(parameter); tzid && *tzid) zone = edsNamedZone(tzid);
        g_object_unref(parameter);
    }
    g_object_unref(property);
    return zone;
}

// The recurrence id as the identifier carries it: UTC, or the date of an all-day occurrence.
QString edsRecurrenceText(ICalComponent* component, ICalTime* time) {
    if (i_cal_time_is_date(time)) return edsDate(time).toString(QStringLiteral("yyyyMMdd"));
    QDateTime at = EdsEvents::instant(time);
    if (component && !i_cal_time_is_utc(time) && !i_cal_time_get_timezone(time))
        if (const auto zone = edsRecurrenceZone(component)) at = QDateTime(at.date(), at.time(), *zone);
    if (!at.isValid()) return {};
    return at.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

}  // namespace

namespace EdsEvents {

QDateTime instant(ICalTime* time) {
    if (!time || i_cal_time_is_null_time(time) || !i_cal_time_is_valid_time(time)) return {};
    const QDate date = edsDate(time);
    if (i_cal_time_is_date(time)) return edsStartOfDay(date);
    gint hour = 0, minute = 0, second = 0;
    i_cal_time_get_time(time, &hour, &minute, &second);
    const QTime clock(hour, minute, second);
    if (i_cal_time_is_utc(time)) return QDateTime(date, clock, Qt::UTC);
    ICalTimezone* zone = i_cal_time_get_timezone(time);
    if (!zone) return QDateTime(date, clock);  // a floating time: the user's own zone
    if (const auto known = edsZone(zone)) return QDateTime(date, clock, *known);
    // A zone Qt does not know (a custom VTIMEZONE): the same instant in UTC, by libical's rules.
    const time_t seconds = i_cal_time_as_timet_with_zone(time, zone);
    return QDateTime::fromSecsSinceEpoch(qint64(seconds), Qt::UTC);
}

CalendarStoreEvent occurrence(ICalComponent* component, ICalTime* start, ICalTime* end, const Calendar& calendar) {
    CalendarStoreEvent event;
    if (const char* uid = i_cal_component_get_uid(component); uid && *uid) {
        QString id = QString::fromUtf8(uid);
        ICalTime* recurrence = i_cal_component_get_recurrenceid(component);
        const bool changedOccurrence = recurrence && !i_cal_time_is_null_time(recurrence);
        if (changedOccurrence || edsRecurs(component)) {
            const QString rid =
                changedOccurrence ? edsRecurrenceText(component, recurrence) : edsRecurrenceText(nullptr, start);
            if (!rid.isEmpty()) id += QLatin1Char('#') + rid;
        }
        if (recurrence) g_object_unref(recurrence);
        event.id = id;
    }
    if (const char* summary = i_cal_component_get_summary(component)) event.title = QString::fromUtf8(summary);
    event.isAllDay = start && i_cal_time_is_date(start);
    if (event.isAllDay) {
        const QDate first = edsDate(start);
        QDate after = end && !i_cal_time_is_null_time(end) ? edsDate(end) : first.addDays(1);
        if (after <= first) after = first.addDays(1);
        event.start = edsStartOfDay(first);
        event.end = edsStartOfDay(after);
    } else {
        event.start = instant(start);
        event.end = instant(end);
        if (!event.end.isValid() || event.end < event.start) event.end = event.start;
    }
    event.calendarColor = calendar.color;
    event.calendarId = calendar.id;
    if (ICalProperty* property = i_cal_component_get_first_property(component, I_CAL_URL_PROPERTY)) {
        const QUrl url(edsText(i_cal_property_get_url(property)));
        if (url.isValid() && !url.isEmpty()) event.url = url;
        g_object_unref(property);
    }
    event.location = edsText(i_cal_component_get_location(component));
    event.notes = edsText(i_cal_component_get_description(component));
    return event;
}

}  // namespace EdsEvents
