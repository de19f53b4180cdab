#include "calendar/CalendarSource.h"

#include "base/ScanLog.h"
#include "calendar/LinkFinder.h"
#include "model/CalendarDays.h"
#include "platform/CalendarStore.h"
#include "platform/Clock.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

#include <algorithm>

namespace {

// The namespace of the ids made for events the store gives none.
const QUuid kEventIdNamespace(QStringLiteral("{9b6f3c52-0d41-4e8a-a6c7-5f2d8e1b3a90}"));

// Fourteen days: how far the agenda looks when nothing is left today.
constexpr qint64 kLookAheadSeconds = 1'209'600;
constexpr int kLookAheadLimit = 4;

bool isMeetingHost(QStringView host) {
    for (const auto known : CalendarSource::meetingHosts) {
        if (host.compare(known, Qt::CaseInsensitive) == 0) return true;
        if (host.size() > known.size() && host.endsWith(known, Qt::CaseInsensitive) &&
            host[host.size() - known.size() - 1] == u'.')
            return true;
    }
    return false;
}

// Whether a link as written may be a meeting link, judged without parsing it
// (notes hold many links, and parsing is what costs): an http or https
// scheme and a meeting host. A host written with percent signs or beyond
// ASCII is left to the parser, which decodes it.
bool mayBeMeeting(const LinkFinder::Link& link) {
    const QStringView scheme = link.scheme();
    if (scheme.compare(u"http", Qt::CaseInsensitive) != 0 && scheme.compare(u"https", Qt::CaseInsensitive) != 0)
        return false;
    const QStringView host = link.host();
    for (const QChar c : host)
        if (c.unicode() >= 0x80 || c == u'%') return true;
    return isMeetingHost(host);
}

QByteArray identity(const CalendarStoreEvent& e, int rank) {
    const QJsonArray fields{e.calendarId,
                            e.title ? QJsonValue(*e.title) : QJsonValue(),
                            QString::number(e.start.toMSecsSinceEpoch()),
                            QString::number(e.end.toMSecsSinceEpoch()),
                            e.isAllDay,
                            rank};
    return QJsonDocument(fields).toJson(QJsonDocument::Compact);
}

void sortByStart(QList<AgendaEvent>& events) {
    std::stable_sort(events.begin(), events.end(),
                     [](const AgendaEvent& a, const AgendaEvent& b) { return a.start < b.start; });
}

}  // namespace

CalendarSource::CalendarSource(CalendarStore& store, const Clock& clock) : m_store(store), m_clock(clock) {}

void CalendarSource::requestAccess(std::function<void(bool granted)> done) {
    m_store.requestFullAccess([done = std::move(done)](bool granted, const std::optional<QString>& error) {
        if (error) {
            ScanLog::write(QStringLiteral("calendar: access request failed — ") + *error);
            granted = false;
        }
        if (done) done(granted);
    });
}

QList<AgendaEvent> CalendarSource::agendaEvents(const QList<CalendarStoreEvent>& events) {
    QList<AgendaEvent> result;
    result.reserve(events.size());
    QHash<QByteArray, int> seen;  // identical events without an id, counted so far
    for (const auto& e : events) {
        AgendaEvent event;
        if (e.id) {
            event.id = *e.id;
        } else {
            const QByteArray key = identity(e, 0);
            const int rank = seen.value(key, 0);
            seen.insert(key, rank + 1);
            event.id =
                QUuid::createUuidV5(kEventIdNamespace, identity(e, rank)).toString(QUuid::WithoutBraces).toUpper();
        }
        event.title = e.title.value_or(QStringLiteral("Untitled"));
        event.start = e.start;
        event.end = e.end;
        event.isAllDay = e.isAllDay;
        event.tint = e.calendarColor;
        event.join = meetingLink(e);
        result.append(std::move(event));
    }
    return result;
}

QList<AgendaDay> CalendarSource::days(const QDateTime& from, const QDateTime& to) const {
    if (m_store.authorizationStatus() != CalendarAuthorization::fullAccess) return {};
    const QTimeZone zone = CalendarDays::zone();
    const auto count = CalendarDays::daysBetween(from, to, zone);
    if (!count || *count < 1) return {};

    QList<AgendaEvent> events = agendaEvents(m_store.events(from, to));
    sortByStart(events);

    // The days' starts, and the start of the day after the last, as instants:
    // the sorted events then fall into their days in one walk, with no zone
    // arithmetic per event.
    const QDate first = CalendarDays::dayOf(from, zone);
    QList<AgendaDay> days;
    days.reserve(*count);
    for (qint64 i = 0; i < *count; ++i) {
        const QDateTime start = first.addDays(i).startOfDay(zone);
        if (start.isValid()) days.append(AgendaDay{start, {}});
    }
    const QDateTime after = first.addDays(*count).startOfDay(zone);
    qsizetype day = 0;
    for (auto& event : events) {
        while (day < days.size() && !(event.start < (day + 1 < days.size() ? days[day + 1].date : after))) ++day;
        if (day == days.size()) break;
        if (event.start >= days[day].date) days[day].events.append(std::move(event));
    }
    return days;
}

QList<AgendaEvent> CalendarSource::events(const std::optional<QDateTime>& until) const {
    if (m_store.authorizationStatus() != CalendarAuthorization::fullAccess || !until) return {};
    const QDateTime now = m_clock.now();
    QList<AgendaEvent> events = agendaEvents(m_store.events(now, *until));
    events.removeIf([&now](const AgendaEvent& e) { return !(e.end > now); });
    sortByStart(events);
    return events;
}

QList<AgendaEvent> CalendarSource::upcoming() const {
    const QDateTime now = m_clock.now();
    const QTimeZone zone = CalendarDays::zone();
    const QDate today = CalendarDays::dayOf(now, zone);
    QDateTime endOfToday(today, QTime(23, 59, 59), zone);
    if (!endOfToday.isValid()) endOfToday = today.addDays(1).startOfDay(zone);
    if (auto rest = events(endOfToday); !rest.isEmpty()) return rest;
    return events(now.addSecs(kLookAheadSeconds)).mid(0, kLookAheadLimit);
}

std::optional<QUrl> CalendarSource::meetingLink(const CalendarStoreEvent& event) {
    if (event.url && isMeeting(*event.url)) return event.url;
    std::optional<QUrl> found;
    for (const QString* text : {&event.location, &event.notes}) {
        LinkFinder::scan(*text, [&found](const LinkFinder::Link& link) {
            if (!mayBeMeeting(link)) return true;
            const QUrl url = link.url();
            if (!isMeeting(url)) return true;
            found = url;
            return false;
        });
        if (found) return found;
    }
    return std::nullopt;
}

bool CalendarSource::isMeeting(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return false;
    const QString host = url.host();
    return !host.isEmpty() && isMeetingHost(host);
}
