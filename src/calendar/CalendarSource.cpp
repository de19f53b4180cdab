#include "calendar/CalendarSource.h"

#include "base/ScanLog.h"
#include "calendar/LinkFinder.h"
#include "model/calendar/CalendarDays.h"
#include "platform/Clock.h"
#include "platform/stores/CalendarStore.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

#include <algorithm>
#include <limits>
#include <vector>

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

// An instant as a number: an invalid one before every valid one, as QDateTime orders them.
qint64 instant(const QDateTime& time) {
    return time.isValid() ? time.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
}

// Puts the events in start order, keeping the order of those that start
// together, and answers their starts as instants in that order. Each start
// is taken as a number once: comparing two QDateTime values looks at both
// zones on every comparison, which a sort of many events repeats n log n times.
QList<qint64> sortByStart(QList<AgendaEvent>& events) {
    std::vector<std::pair<qint64, qsizetype>> keyed;
    keyed.reserve(events.size());
    for (qsizetype i = 0; i < events.size(); ++i) keyed.emplace_back(instant(events[i].start), i);
    std::sort(keyed.begin(), keyed.end());  // the index breaks ties, so the sort is stable
    QList<AgendaEvent> sorted;
    sorted.reserve(events.size());
    QList<qint64> starts;
    starts.reserve(events.size());
    for (const auto& [start, i] : keyed) {
        sorted.append(std::move(events[i]));
        starts.append(start);
    }
    events = std::move(sorted);
    return starts;
}

// The events of one read as the island shows them, each meeting link from `linkOf(id, event)`.
template <class LinkOf>
QList<AgendaEvent> makeAgendaEvents(const QList<CalendarStoreEvent>& events, const LinkOf& linkOf) {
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
        event.join = linkOf(event.id, e);
        result.append(std::move(event));
    }
    return result;
}

}  // namespace

CalendarSource::CalendarSource(CalendarStore& store, const Clock& clock)
    : m_store(store), m_clock(clock), m_links(std::make_shared<Links>()) {}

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
    return makeAgendaEvents(events, [](const QString&, const CalendarStoreEvent& e) { return meetingLink(e); });
}

QList<CalendarStoreEvent> CalendarSource::fetch(const QDateTime& from, const QDateTime& to) const {
    if (m_store.authorizationStatus() != CalendarAuthorization::fullAccess) return {};
    return m_store.events(from, to);
}

QList<AgendaEvent> CalendarSource::Links::agendaEvents(const QList<CalendarStoreEvent>& events) {
    std::lock_guard lock(m_mutex);
    QList<AgendaEvent> shaped =
        makeAgendaEvents(events, [this](const QString& id, const CalendarStoreEvent& e) { return cachedLink(id, e); });
    trim(shaped.size());
    return shaped;
}

std::optional<QUrl> CalendarSource::Links::cachedLink(const QString& id, const CalendarStoreEvent& event) {
    const auto known = m_found.find(id);
    if (known != m_found.end() && known->url == event.url && known->location == event.location &&
        known->notes == event.notes) {
        known->seen = true;
        return known->link;
    }
    FoundLink found{event.url, event.location, event.notes, meetingLink(event), true};
    auto link = found.link;
    m_found.insert(id, std::move(found));
    return link;
}

// The cache keeps the links of the events read lately. Past four times the
// largest read (and at least a few thousand), what was not read again since
// the last trim goes, and all of it when that is not enough: a calendar
// whose events keep changing ids cannot make it grow without end. (A small
// read, a day's, after a large one, the month's, trims nothing.)
void CalendarSource::Links::trim(qsizetype lastRead) {
    m_largestRead = std::max(m_largestRead, lastRead);
    const qsizetype limit = std::max<qsizetype>(4096, 4 * m_largestRead);
    if (m_found.size() <= limit) return;
    m_found.removeIf([](const auto& entry) { return !entry.value().seen; });
    if (m_found.size() > limit) m_found.clear();
    for (auto& found : m_found) found.seen = false;
}

QList<AgendaDay> CalendarSource::days(const QDateTime& from, const QDateTime& to) const {
    return readDays(from, to).shape();
}

CalendarSource::Read<QList<AgendaDay>> CalendarSource::readDays(const QDateTime& from, const QDateTime& to) const {
    if (m_store.authorizationStatus() != CalendarAuthorization::fullAccess)
        return {0, [] { return QList<AgendaDay>{}; }};
    const QTimeZone zone = CalendarDays::zone();
    const auto count = CalendarDays::daysBetween(from, to, zone);
    if (!count || *count < 1) return {0, [] { return QList<AgendaDay>{}; }};
    QList<CalendarStoreEvent> read = fetch(from, to);
    const qsizetype size = read.size();
    return {size, [read = std::move(read), first = CalendarDays::dayOf(from, zone), count = *count, zone,
                   links = m_links] { return shapeDays(read, first, count, zone, *links); }};
}

QList<AgendaDay> CalendarSource::shapeDays(const QList<CalendarStoreEvent>& read, const QDate& first, qint64 count,
                                           const QTimeZone& zone, Links& links) {
    QList<AgendaEvent> events = links.agendaEvents(read);
    const QList<qint64> starts = sortByStart(events);

    // The days' starts, and the start of the day after the last, as instants:
    // the sorted events then fall into their days in one walk, with no zone
    // arithmetic per event.
    QList<AgendaDay> days;
    days.reserve(count);
    QList<qint64> bounds;  // each day's start, then the end of the last
    bounds.reserve(count + 1);
    for (qint64 i = 0; i < count; ++i) {
        const QDateTime start = first.addDays(i).startOfDay(zone);
        if (!start.isValid()) continue;
        days.append(AgendaDay{start, {}});
        bounds.append(instant(start));
    }
    bounds.append(instant(first.addDays(count).startOfDay(zone)));
    qsizetype day = 0;
    for (qsizetype i = 0; i < events.size(); ++i) {
        while (day < days.size() && !(starts[i] < bounds[day + 1])) ++day;
        if (day == days.size()) break;
        if (starts[i] >= bounds[day]) days[day].events.append(std::move(events[i]));
    }
    return days;
}

QList<AgendaEvent> CalendarSource::events(const std::optional<QDateTime>& until) const {
    if (m_store.authorizationStatus() != CalendarAuthorization::fullAccess || !until) return {};
    const QDateTime now = m_clock.now();
    return shapeEvents(fetch(now, *until), now, *m_links);
}

QList<AgendaEvent> CalendarSource::shapeEvents(const QList<CalendarStoreEvent>& read, const QDateTime& now,
                                               Links& links) {
    QList<AgendaEvent> events = links.agendaEvents(read);
    events.removeIf([&now](const AgendaEvent& e) { return !(e.end > now); });
    sortByStart(events);
    return events;
}

CalendarSource::Read<QList<AgendaEvent>> CalendarSource::readUpcoming() const {
    const QDateTime now = m_clock.now();
    const QTimeZone zone = CalendarDays::zone();
    const QDate today = CalendarDays::dayOf(now, zone);
    QDateTime endOfToday(today, QTime(23, 59, 59), zone);
    if (!endOfToday.isValid()) endOfToday = today.addDays(1).startOfDay(zone);
    QList<CalendarStoreEvent> read = fetch(now, endOfToday);
    qsizetype limit = -1;
    // Whether today has something left to end is told from the read itself,
    // so only the answer chosen is shaped.
    if (!std::any_of(read.cbegin(), read.cend(), [&now](const CalendarStoreEvent& e) { return e.end > now; })) {
        read = fetch(now, now.addSecs(kLookAheadSeconds));
        limit = kLookAheadLimit;
    }
    const qsizetype size = read.size();
    return {size, [read = std::move(read), now, limit, links = m_links] {
                QList<AgendaEvent> events = shapeEvents(read, now, *links);
                return limit < 0 ? events : events.mid(0, limit);
            }};
}

QList<AgendaEvent> CalendarSource::upcoming() const { return readUpcoming().shape(); }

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
