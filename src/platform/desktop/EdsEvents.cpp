#include "platform/desktop/EdsEvents.h"

#include "platform/desktop/Libecal.h"

#include <libical/ical.h>

#include <QHash>
#include <QTimeZone>
#include <QUrl>

#include <cstdio>
#include <mutex>
#include <vector>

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

// The same for a name as libical hands it out, first from a few names this
// thread saw last: a calendar's events name the same handful of zones, and
// this look-up takes neither the lock nor a copy of the name.
std::optional<QTimeZone> edsNamedZone(const char* name) {
    struct Seen {
        QByteArray name;
        std::optional<QTimeZone> zone;
    };
    thread_local std::vector<Seen> seen;
    for (const Seen& entry : seen)
        if (qstrcmp(entry.name.constData(), name) == 0) return entry.zone;
    const QByteArray copy(name);
    std::optional<QTimeZone> zone = edsNamedZone(copy);
    if (seen.size() >= 16) seen.erase(seen.begin());
    seen.push_back({copy, zone});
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
    // Each name is copied before the next is asked for: libical may free the
    // first string while answering the second.
    const char* location = i_cal_timezone_get_location(zone);
    const QByteArray locationName(location ? location : "");
    const char* tzid = i_cal_timezone_get_tzid(zone);
    const QByteArray tzidName(tzid ? tzid : "");
    for (const QByteArray& id : {locationName, tzidName}) {
        if (id.isEmpty()) continue;
        if (const auto known = edsNamedZone(id.constData())) return known;
        // A prefixed TZID: try its last two and three parts.
        const QList<QByteArray> parts = id.split('/');
        for (qsizetype keep : {2, 3}) {
            if (parts.size() <= keep) continue;
            if (const auto known = edsNamedZone(parts.mid(parts.size() - keep).join('/'))) return known;
        }
    }
    return std::nullopt;
}

// The zone a RECURRENCE-ID names by its TZID, for one that came without a
// resolved zone (libical resolves those of DTSTART, not this one's).
std::optional<QTimeZone> edsRecurrenceZone(ICalComponent* component) {
    std::optional<QTimeZone> zone;
    ICalProperty* property = i_cal_component_get_first_property(component, I_CAL_RECURRENCEID_PROPERTY);
    if (!property) return zone;
    if (ICalParameter* parameter = i_cal_property_get_first_parameter(property, I_CAL_TZID_PARAMETER)) {
        if (const char* tzid = i_cal_parameter_get_tzid(parameter); tzid && *tzid)
            zone = edsNamedZone(QByteArray(tzid));
        g_object_unref(parameter);
    }
    g_object_unref(property);
    return zone;
}

// "yyyyMMdd", written digit by digit: a format string is parsed anew on every call.
QString edsDateText(const QDate& date) {
    if (!date.isValid() || date.year() < 0 || date.year() > 9999) return date.toString(QStringLiteral("yyyyMMdd"));
    char text[9];
    std::snprintf(text, sizeof text, "%04d%02d%02d", date.year(), date.month(), date.day());
    return QString::fromLatin1(text, 8);
}

// The recurrence id as the identifier carries it: UTC, or the date of an all-day occurrence.
QString edsRecurrenceText(ICalComponent* component, ICalTime* time) {
    if (i_cal_time_is_date(time)) return edsDateText(edsDate(time));
    QDateTime at = EdsEvents::instant(time);
    if (component && !i_cal_time_is_utc(time) && !i_cal_time_get_timezone(time))
        if (const auto zone = edsRecurrenceZone(component)) at = QDateTime(at.date(), at.time(), *zone);
    if (!at.isValid()) return {};
    const QDateTime utc = at.toUTC();
    const QTime clock = utc.time();
    char text[8];
    std::snprintf(text, sizeof text, "%02d%02d%02d", clock.hour(), clock.minute(), clock.second());
    return edsDateText(utc.date()) + QLatin1Char('T') + QLatin1String(text, 6) + QLatin1Char('Z');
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
    // The properties read, found in one walk over the event's list: libical
    // walks the whole list for each accessor, and the wrapped accessors make
    // a new GObject for each property they hand out.
    struct {
        icalproperty* uid = nullptr;
        icalproperty* summary = nullptr;
        icalproperty* location = nullptr;
        icalproperty* description = nullptr;
        icalproperty* url = nullptr;
        bool recurs = false;
        bool recurrenceId = false;
    } found;
    auto* native = static_cast<icalcomponent*>(i_cal_object_get_native(I_CAL_OBJECT(component)));
    for (icalproperty* property = icalcomponent_get_first_property(native, ICAL_ANY_PROPERTY); property;
         property = icalcomponent_get_next_property(native, ICAL_ANY_PROPERTY)) {
        switch (icalproperty_isa(property)) {
        case ICAL_UID_PROPERTY: found.uid = found.uid ? found.uid : property; break;
        case ICAL_SUMMARY_PROPERTY: found.summary = found.summary ? found.summary : property; break;
        case ICAL_LOCATION_PROPERTY: found.location = found.location ? found.location : property; break;
        case ICAL_DESCRIPTION_PROPERTY: found.description = found.description ? found.description : property; break;
        case ICAL_URL_PROPERTY: found.url = found.url ? found.url : property; break;
        case ICAL_RRULE_PROPERTY:
        case ICAL_RDATE_PROPERTY: found.recurs = true; break;
        case ICAL_RECURRENCEID_PROPERTY: found.recurrenceId = true; break;
        default: break;
        }
    }
    CalendarStoreEvent event;
    if (const char* uid = found.uid ? icalproperty_get_uid(found.uid) : nullptr; uid && *uid) {
        QString id = QString::fromUtf8(uid);
        ICalTime* recurrence = found.recurrenceId ? i_cal_component_get_recurrenceid(component) : nullptr;
        const bool changedOccurrence = recurrence && !i_cal_time_is_null_time(recurrence);
        if (changedOccurrence || found.recurs) {
            const QString rid =
                changedOccurrence ? edsRecurrenceText(component, recurrence) : edsRecurrenceText(nullptr, start);
            if (!rid.isEmpty()) id += QLatin1Char('#') + rid;
        }
        if (recurrence) g_object_unref(recurrence);
        event.id = id;
    }
    if (const char* summary = found.summary ? icalproperty_get_summary(found.summary) : nullptr)
        event.title = QString::fromUtf8(summary);
    event.isAllDay = start && i_cal_time_is_date(start);
    if (event.isAllDay) {
        const QDate first = edsDate(start);
        QDate after = end && !i_cal_time_is_null_time(end) ? edsDate(end) : first.addDays(1);
        if (after <= first) after = first.addDays(1);
        const QTimeZone local = edsLocalZone();
        event.start = first.startOfDay(local);
        event.end = after.startOfDay(local);
    } else {
        event.start = instant(start);
        event.end = instant(end);
        if (!event.end.isValid() || event.end < event.start) event.end = event.start;
    }
    event.calendarColor = calendar.color;
    event.calendarId = calendar.id;
    if (found.url) {
        const QUrl url(edsText(icalproperty_get_url(found.url)));
        if (url.isValid() && !url.isEmpty()) event.url = url;
    }
    if (found.location) event.location = edsText(icalproperty_get_location(found.location));
    if (found.description) event.notes = edsText(icalproperty_get_description(found.description));
    return event;
}

}  // namespace EdsEvents
