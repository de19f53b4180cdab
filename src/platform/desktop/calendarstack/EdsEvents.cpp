#include "platform/desktop/calendarstack/EdsEvents.h"

#include "platform/desktop/calendarstack/Libecal.h"

#include <libical/ical.h>

#include <QHash>
#include <QStringBuilder>
#include <QTimeZone>
#include <QUrl>

#include <mutex>
#include <vector>

namespace {

// The wrapped time's own struct: each accessor of the wrapper takes the
// wrapper's lock, a dozen times an event; the struct is read directly.
const icaltimetype* edsNative(ICalTime* time) {
    return time ? static_cast<const icaltimetype*>(i_cal_object_get_native(I_CAL_OBJECT(time))) : nullptr;
}

QDate edsDate(const icaltimetype& time) { return QDate(time.year, time.month, time.day); }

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

// Qt's zone for libical's: its location ("Europe/Berlin"), else the last part
// of a TZID that names an Olson zone ("/freeassociation.sourceforge.net/Europe/Berlin").
std::optional<QTimeZone> edsZone(icaltimezone* zone) {
    // Each name is copied before the next is asked for: libical may free the
    // first string while answering the second (it loads a built-in zone's
    // rules when first asked for its TZID).
    const char* location = icaltimezone_get_location(zone);
    const QByteArray locationName(location ? location : "");
    const char* tzid = icaltimezone_get_tzid(zone);
    const QByteArray tzidName(tzid ? tzid : "");
    for (const QByteArray& id : {locationName, tzidName}) {
        if (id.isEmpty()) continue;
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

// Digits of `value`, `width` of them, from `at` on.
QChar* edsDigits(QChar* at, int value, int width) {
    for (int i = width - 1; i >= 0; --i, value /= 10) at[i] = QLatin1Char(char('0' + value % 10));
    return at + width;
}

// "yyyyMMdd", written digit by digit: a format string is parsed anew on every call.
QString edsDateText(const QDate& date) {
    if (!date.isValid() || date.year() < 0 || date.year() > 9999) return date.toString(QStringLiteral("yyyyMMdd"));
    QString text(8, Qt::Uninitialized);
    edsDigits(edsDigits(edsDigits(text.data(), date.year(), 4), date.month(), 2), date.day(), 2);
    return text;
}

// "yyyyMMddTHHmmssZ" of an instant; empty for an invalid one.
QString edsUtcText(const QDateTime& at) {
    if (!at.isValid()) return {};
    const QDateTime utc = at.toUTC();
    const QTime clock = utc.time();
    QString text = edsDateText(utc.date());
    if (text.size() != 8) return text + QLatin1Char('T') + clock.toString(QStringLiteral("HHmmss")) + QLatin1Char('Z');
    text.resize(16);
    QChar* at2 = text.data() + 8;
    *at2++ = QLatin1Char('T');
    at2 = edsDigits(edsDigits(edsDigits(at2, clock.hour(), 2), clock.minute(), 2), clock.second(), 2);
    *at2 = QLatin1Char('Z');
    return text;
}

}  // namespace

// The Qt zones of the libical zones met so far, by the zone's address and its
// TZID (the same address could only name another zone after the first was
// freed, which a read does not do; the TZID guards it all the same).
struct EdsEvents::Mapper::Zones {
    struct Known {
        const icaltimezone* zone;
        QByteArray tzid;
        std::optional<QTimeZone> qt;
    };
    std::vector<Known> known;
    QTimeZone local = edsLocalZone();
    // The start of each local day met: a read's all-day events fall on a few
    // dozen days, and the start of a day in a zone is a search of its rules.
    // Copies of one QDateTime share its data, so the records share it too.
    QHash<QDate, QDateTime> days;

    QDateTime startOfDay(const QDate& date) {
        if (const auto found = days.constFind(date); found != days.constEnd()) return *found;
        // A read spans weeks or months; one of years keeps the cache bounded all the same.
        if (days.size() >= 1024) days.clear();
        return *days.insert(date, date.startOfDay(local));
    }

    std::optional<QTimeZone> find(icaltimezone* zone) {
        const char* tzid = icaltimezone_get_tzid(zone);
        for (const Known& entry : known)
            if (entry.zone == zone && qstrcmp(entry.tzid.constData(), tzid) == 0) return entry.qt;
        std::optional<QTimeZone> qt = edsZone(zone);
        // A calendar names a handful of zones; one that invents them keeps the list short all the same.
        if (known.size() >= 64) known.erase(known.begin());
        const char* loaded = icaltimezone_get_tzid(zone);
        known.push_back({zone, QByteArray(loaded ? loaded : ""), qt});
        return qt;
    }

    // An iCalendar time as a point in time in its own zone (see instant()).
    QDateTime instant(const icaltimetype& time) {
        if (icaltime_is_null_time(time) || !icaltime_is_valid_time(time)) return {};
        const QDate date = edsDate(time);
        if (time.is_date) return startOfDay(date);
        const QTime clock(time.hour, time.minute, time.second);
        if (icaltime_is_utc(time)) return QDateTime(date, clock, Qt::UTC);
        auto* zone = const_cast<icaltimezone*>(time.zone);
        if (!zone) return QDateTime(date, clock);  // a floating time: the user's own zone
        if (const auto known = find(zone)) return QDateTime(date, clock, *known);
        // A zone Qt does not know (a custom VTIMEZONE): the same instant in UTC, by libical's rules.
        return QDateTime::fromSecsSinceEpoch(qint64(icaltime_as_timet_with_zone(time, zone)), Qt::UTC);
    }

    // A changed occurrence's recurrence id as the identifier carries it: UTC,
    // or the date of an all-day occurrence. A time that came without a
    // resolved zone takes the one its TZID names (libical resolves those of
    // DTSTART, not this one's).
    QString recurrenceText(const icaltimetype& time, icalproperty* property) {
        if (time.is_date) return edsDateText(edsDate(time));
        QDateTime at = instant(time);
        if (!icaltime_is_utc(time) && !time.zone && property) {
            if (icalparameter* parameter = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER)) {
                const char* tzid = icalparameter_get_tzid(parameter);
                if (tzid && *tzid)
                    if (const auto zone = edsNamedZone(QByteArray(tzid))) at = QDateTime(at.date(), at.time(), *zone);
            }
        }
        return edsUtcText(at);
    }
};

namespace EdsEvents {

QDateTime instant(ICalTime* time) {
    const icaltimetype* native = edsNative(time);
    if (!native) return {};
    Mapper::Zones zones;
    return zones.instant(*native);
}

Mapper::Mapper(Calendar calendar) : m_calendar(std::move(calendar)), m_zones(std::make_unique<Zones>()) {}

Mapper::~Mapper() = default;

CalendarStoreEvent occurrence(ICalComponent* component, ICalTime* start, ICalTime* end, const Calendar& calendar) {
    return Mapper(calendar).occurrence(component, start, end);
}

// What one event hands out, found in one walk over its properties: libical
// walks the whole list for each accessor, and the wrapped accessors make a
// new GObject for each property they hand out.
struct Mapper::Properties {
    icalcomponent* native = nullptr;
    const icaltimetype* from = nullptr;
    const icaltimetype* to = nullptr;
    icalproperty* recurrenceId = nullptr;
    bool recurs = false;
    const char* uid = nullptr;
    const char* summary = nullptr;
    const char* location = nullptr;
    const char* description = nullptr;
    const char* url = nullptr;
    // The properties whose texts are read, until they are.
    icalproperty* uidProperty = nullptr;
    icalproperty* summaryProperty = nullptr;
    icalproperty* locationProperty = nullptr;
    icalproperty* descriptionProperty = nullptr;
    icalproperty* urlProperty = nullptr;

    void take(icalproperty* property) {
        const auto first = [property](icalproperty*& slot) {
            if (!slot) slot = property;
        };
        switch (icalproperty_isa(property)) {
        case ICAL_UID_PROPERTY: first(uidProperty); break;
        case ICAL_SUMMARY_PROPERTY: first(summaryProperty); break;
        case ICAL_LOCATION_PROPERTY: first(locationProperty); break;
        case ICAL_DESCRIPTION_PROPERTY: first(descriptionProperty); break;
        case ICAL_URL_PROPERTY: first(urlProperty); break;
        case ICAL_RRULE_PROPERTY:
        case ICAL_RDATE_PROPERTY: recurs = true; break;
        case ICAL_RECURRENCEID_PROPERTY: first(recurrenceId); break;
        default: break;
        }
    }

    void readTexts() {
        if (uidProperty) uid = icalproperty_get_uid(uidProperty);
        if (summaryProperty) summary = icalproperty_get_summary(summaryProperty);
        if (locationProperty) location = icalproperty_get_location(locationProperty);
        if (descriptionProperty) description = icalproperty_get_description(descriptionProperty);
        if (urlProperty) url = icalproperty_get_url(urlProperty);
        // The texts are read after the group's other steps: their first
        // lines are asked for now, so they arrive meanwhile.
        for (const char* text : {uid, summary, location, url})
            if (text) __builtin_prefetch(text);
        if (description)
            for (int line = 0; line < 4; ++line) __builtin_prefetch(description + 64 * line);
    }
};

CalendarStoreEvent Mapper::occurrence(ICalComponent* component, ICalTime* start, ICalTime* end) {
    const Occurrence one{component, start, end};
    QList<CalendarStoreEvent> mapped;
    map({&one, 1}, mapped);
    return mapped.takeFirst();
}

// The lines from an event's component record on that are asked for at once
// (4 KiB: an event with 1 KiB of notes, parsed).
constexpr int kNeighbourhoodLines = 64;

void Mapper::map(std::span<const Occurrence> occurrences, QList<CalendarStoreEvent>& out) {
    // Each step is taken for every event of a group before the next step:
    // one event's walk waits on memory at every node, a group's walks wait
    // together.
    for (std::size_t from = 0; from < occurrences.size(); from += kGroup) {
        const std::span<const Occurrence> group =
            occurrences.subspan(from, std::min(kGroup, occurrences.size() - from));
        Properties reads[kGroup];
        icalproperty* at[kGroup];
        for (std::size_t i = 0; i < group.size(); ++i) {
            reads[i].native = static_cast<icalcomponent*>(i_cal_object_get_native(I_CAL_OBJECT(group[i].component)));
            reads[i].from = edsNative(group[i].start);
            reads[i].to = edsNative(group[i].end);
            // Asked for now, read in the steps below. libical's parser makes
            // an event's component record first and then, in the order it
            // reads them, its properties, their values and texts: most of an
            // event lies in the few KiB after its record, which a calendar
            // that outgrows the caches would otherwise fetch one miss at a time.
            for (int line = 0; line < kNeighbourhoodLines; ++line)
                __builtin_prefetch(reinterpret_cast<const char*>(reads[i].native) + 64 * line);
            __builtin_prefetch(reads[i].from);
            __builtin_prefetch(reads[i].to);
        }
        for (std::size_t i = 0; i < group.size(); ++i)
            at[i] = icalcomponent_get_first_property(reads[i].native, ICAL_ANY_PROPERTY);
        for (bool walking = true; walking;) {
            walking = false;
            for (std::size_t i = 0; i < group.size(); ++i) {
                if (!at[i]) continue;
                walking = true;
                reads[i].take(at[i]);
                at[i] = icalcomponent_get_next_property(reads[i].native, ICAL_ANY_PROPERTY);
            }
        }
        for (std::size_t i = 0; i < group.size(); ++i) reads[i].readTexts();
        for (std::size_t i = 0; i < group.size(); ++i) build(reads[i], out.emplaceBack());
    }
}

void Mapper::build(const Properties& read, CalendarStoreEvent& event) {
    const icaltimetype* from = read.from;
    const icaltimetype* to = read.to;
    event.isAllDay = from && from->is_date;
    if (event.isAllDay) {
        const QDate first = edsDate(*from);
        QDate after = to && !icaltime_is_null_time(*to) ? edsDate(*to) : first.addDays(1);
        if (after <= first) after = first.addDays(1);
        event.start = m_zones->startOfDay(first);
        event.end = m_zones->startOfDay(after);
    } else {
        if (from) event.start = m_zones->instant(*from);
        if (to) event.end = m_zones->instant(*to);
        if (!event.end.isValid() || event.end < event.start) event.end = event.start;
    }
    if (read.uid && *read.uid) {
        QString rid;
        const icaltimetype recurrence =
            read.recurrenceId ? icalcomponent_get_recurrenceid(read.native) : icaltime_null_time();
        if (!icaltime_is_null_time(recurrence))
            rid = m_zones->recurrenceText(recurrence, read.recurrenceId);
        else if (read.recurs && from)
            // An occurrence of a recurring event: its own start is its recurrence id.
            rid = event.isAllDay ? edsDateText(edsDate(*from)) : edsUtcText(event.start);
        // Decoded straight into the identifier's one block.
        event.id = rid.isEmpty() ? QString::fromUtf8(read.uid) : read.uid % QLatin1Char('#') % rid;
    }
    if (read.summary) event.title = QString::fromUtf8(read.summary);
    event.calendarColor = m_calendar.color;
    event.calendarId = m_calendar.id;
    if (read.url) {
        const QUrl url(QString::fromUtf8(read.url));
        if (url.isValid() && !url.isEmpty()) event.url = url;
    }
    if (read.location) event.location = QString::fromUtf8(read.location);
    if (read.description) event.notes = QString::fromUtf8(read.description);
}

}  // namespace EdsEvents
