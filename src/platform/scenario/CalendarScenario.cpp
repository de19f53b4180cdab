/*
 * Lets a scenario set the simulated calendar store's access status, its answer to access requests
 * and its events, and reports the store in the state line. Both handlers parse into local values
 * and change the store only after the last check. Names are matched against tables, while event
 * lists are parsed item by item against one reading of the clock and a time zone asked for when
 * the event plays. The first bad field ends the work and is reported with its place in the list.
 */
#include "platform/scenario/CalendarScenario.h"

#include "platform/Clock.h"
#include "platform/scenario/ScenarioPlayer.h"
#include "platform/sim/stores/SimCalendarStore.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <optional>
#include <utility>

namespace {

// Read in both directions: by named() for scripts and by statusName() for the state line. A status
// without a row here can't be scripted and shows up as an empty text.
const std::pair<const char*, CalendarAuthorization> kStatuses[] = {
    {"notDetermined", CalendarAuthorization::notDetermined},
    {"restricted", CalendarAuthorization::restricted},
    {"denied", CalendarAuthorization::denied},
    {"fullAccess", CalendarAuthorization::fullAccess},
    {"writeOnly", CalendarAuthorization::writeOnly},
};

const std::pair<const char*, SimCalendarStore::Answer::Kind> kAnswers[] = {
    {"grant", SimCalendarStore::Answer::Kind::grant},
    {"deny", SimCalendarStore::Answer::Kind::deny},
    {"error", SimCalendarStore::Answer::Kind::error},
};

// Matching is exact, including case, so "Denied" finds nothing. The table's size is taken from the
// array, so a new row needs no other change.
template <class T, size_t N>
std::optional<T> named(const std::pair<const char*, T> (&table)[N], const QString& text) {
    for (const auto& [name, value] : table)
        if (text == QLatin1StringView(name)) return value;
    return std::nullopt;
}

QString statusName(CalendarAuthorization status) {
    for (const auto& [name, value] : kStatuses)
        if (value == status) return QString::fromLatin1(name);
    return {};
}

void access(ScenarioPlayer& scenario, SimCalendarStore& store, const QJsonObject& data) {
    // One of the two is enough, and both may come together; an event with neither would do nothing
    // and is reported.
    if (!data.contains("status") && !data.contains("answer"))
        return scenario.badField("calendarAccess", "status",
                                 "notDetermined, restricted, denied, fullAccess or writeOnly");
    std::optional<CalendarAuthorization> status;
    if (data.contains("status")) {
        status = named(kStatuses, data["status"].toString());
        if (!status)
            return scenario.badField("calendarAccess", "status",
                                     "notDetermined, restricted, denied, fullAccess or writeOnly");
    }
    std::optional<SimCalendarStore::Answer> answer;
    if (data.contains("answer")) {
        const auto kind = named(kAnswers, data["answer"].toString());
        if (!kind) return scenario.badField("calendarAccess", "answer", "grant, deny or error");
        if (data.contains("error") && !data["error"].isString())
            return scenario.badField("calendarAccess", "error", "the failure's description as text");
        // The description is filled in for each kind of answer, with a stock text when the script
        // gives none.
        answer = SimCalendarStore::Answer{*kind, data["error"].toString(QStringLiteral("The request failed."))};
    }
    // Waits until both fields have passed, so a bad "answer" can't leave a new status behind.
    if (status) store.setStatus(*status);
    if (answer) store.setAnswer(*answer);
}

// One event of a calendarEvents list, or the name of its bad field and what it expects.
struct Parsed {
    std::optional<CalendarStoreEvent> event;
    QString field;
    QString expected;
};

Parsed failed(const QString& field, const QString& expected) { return {std::nullopt, field, expected}; }

// Missing and null both mean "not given" and are no error. A wrong type sets `bad`, which is never
// cleared here, so the caller has to test it after each call before reading the next key.
std::optional<QString> optionalText(const QJsonObject& o, const char* key, bool* bad) {
    if (!o.contains(key) || o[key].isNull()) return std::nullopt;
    if (!o[key].isString()) *bad = true;
    return o[key].toString();
}

Parsed parseEvent(const QJsonObject& o, const QDateTime& now, const QTimeZone& zone) {
    CalendarStoreEvent e;
    bool bad = false;
    e.id = optionalText(o, "id", &bad);
    if (bad) return failed("id", "text");
    e.title = optionalText(o, "title", &bad);
    if (bad) return failed("title", "text");
    e.calendarId = optionalText(o, "calendar", &bad).value_or(QStringLiteral("Calendar"));
    if (bad) return failed("calendar", "text");
    e.location = optionalText(o, "location", &bad).value_or(QString());
    if (bad) return failed("location", "text");
    e.notes = optionalText(o, "notes", &bad).value_or(QString());
    if (bad) return failed("notes", "text");
    if (o.contains("allDay") && !o["allDay"].isBool()) return failed("allDay", "true or false");
    e.isAllDay = o["allDay"].toBool();

    if (const auto color = optionalText(o, "color", &bad); color || bad) {
        const QColor parsed = QColor::fromString(color.value_or(QString()));
        // The "#" is required because QColor also accepts names such as "red".
        if (bad || !color->startsWith('#') || !parsed.isValid()) return failed("color", "a colour as \"#rrggbb\"");
        e.calendarColor = parsed;
    }
    if (const auto url = optionalText(o, "url", &bad); url || bad) {
        const QUrl parsed(url.value_or(QString()), QUrl::StrictMode);
        // Text without a scheme parses as a relative URL and is refused.
        if (bad || !parsed.isValid() || parsed.isRelative()) return failed("url", "an absolute URL");
        e.url = parsed;
    }

    // A moment: an ISO date-time (local ones in the user's zone) or seconds from now.
    auto moment = [&](const char* isoKey, const char* inKey, QString* field) -> std::optional<QDateTime> {
        // The offset wins when both forms are given. A startIn of 1.5 lies 1,500 ms after `now`,
        // and a negative one lies in the past. On failure `field` receives the key that was
        // actually read.
        if (o.contains(inKey)) {
            if (!o[inKey].isDouble() || std::abs(o[inKey].toDouble()) > ScenarioPlayer::kMaxSeconds) {
                *field = QString::fromLatin1(inKey);
                return std::nullopt;
            }
            return now.addMSecs(qint64(o[inKey].toDouble() * 1000));
        }
        QDateTime t = QDateTime::fromString(o[isoKey].toString(), Qt::ISODateWithMs);
        if (!t.isValid()) {
            *field = QString::fromLatin1(isoKey);
            return std::nullopt;
        }
        // Text without an offset is parsed as the machine's local time. Keeping its date and clock
        // time but changing the zone makes 09:00 mean 09:00 in `zone`; a text with "Z" or an
        // offset is already a fixed moment and stays as it is.
        if (t.timeSpec() == Qt::LocalTime) t = QDateTime(t.date(), t.time(), zone);
        return t;
    };

    QString field;
    if (e.isAllDay && !o.contains("start") && !o.contains("startIn")) {
        if (o.contains("day") && !o["day"].isDouble()) return failed("day", "0 for today, 1 for tomorrow, …");
        // Today is the date in the user's zone, which around midnight can differ from the date
        // `now` carries.
        const QDate today = now.toTimeZone(zone).date();
        const QDate day = today.addDays(o["day"].toInt());
        e.start = day.startOfDay(zone);
        // The end is the next day's own start and not 24 hours later, since a day on which the
        // clocks change is shorter or longer.
        e.end = day.addDays(1).startOfDay(zone);
    } else {
        if (!o.contains("start") && !o.contains("startIn"))
            return failed("start", "an ISO date-time, or \"startIn\" in seconds");
        const auto start = moment("start", "startIn", &field);
        if (!start) return failed(field, "an ISO date-time (2026-03-01T09:00:00), or seconds in \"startIn\"");
        e.start = *start;
        if (o.contains("end") || o.contains("endIn")) {
            const auto end = moment("end", "endIn", &field);
            if (!end) return failed(field, "an ISO date-time (2026-03-01T10:00:00), or seconds in \"endIn\"");
            e.end = *end;
        } else {
            e.end = e.isAllDay ? e.start.addDays(1) : e.start.addSecs(3600);
        }
    }
    // An end equal to the start is allowed. The report names "endIn" when it is present, because
    // that is the one moment() used.
    if (e.end < e.start) return failed(o.contains("endIn") ? "endIn" : "end", "a moment not before the start");
    return {e, {}, {}};
}

void events(ScenarioPlayer& scenario, SimCalendarStore& store, const Clock& clock, const QTimeZone& zone,
            const QJsonObject& data) {
    if (!data["events"].isArray()) return scenario.badField("calendarEvents", "events", "a list of events");
    // Read once for the whole list, so two events with the same "startIn" begin at exactly the
    // same moment.
    const QDateTime now = clock.now();
    QList<CalendarStoreEvent> list;
    int index = 0;
    for (const auto& value : data["events"].toArray()) {
        // Counts from 0, so a bad colour in the third event is reported as "events[2].color".
        const QString where = QStringLiteral("events[%1]").arg(index++);
        if (!value.isObject()) return scenario.badField("calendarEvents", where, "an event object");
        const Parsed parsed = parseEvent(value.toObject(), now, zone);
        if (!parsed.event) return scenario.badField("calendarEvents", where + "." + parsed.field, parsed.expected);
        list.append(*parsed.event);
    }
    // The new list replaces the old one, so an empty list clears the calendar.
    store.setEvents(std::move(list));
}

}  // namespace

namespace CalendarScenario {

void bind(ScenarioPlayer& scenario, SimCalendarStore& store, const Clock& clock, std::function<QTimeZone()> zone) {
    scenario.on("calendarAccess", [&scenario, &store](const QJsonObject& data) { access(scenario, store, data); });
    scenario.on("calendarEvents", [&scenario, &store, &clock, zone](const QJsonObject& data) {
        // The zone is asked for each time the event plays, so a change during the run is picked
        // up; without a function the system's zone is used.
        events(scenario, store, clock, zone ? zone() : QTimeZone::systemTimeZone(), data);
    });
    scenario.addStateSection([&store](QJsonObject& line) {
        QJsonObject o;
        o["status"] = statusName(store.authorizationStatus());
        o["events"] = int(store.allEvents().size());
        o["accessRequests"] = store.accessRequests();
        o["refreshes"] = store.refreshes();
        line["calendarStore"] = o;
    });
}

}  // namespace CalendarScenario
