#pragma once

#include "model/calendar/AgendaEvent.h"
#include "platform/stores/CalendarStoreEvent.h"

#include <QDateTime>
#include <QHash>
#include <QLatin1StringView>
#include <QList>
#include <QTimeZone>
#include <QUrl>

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class CalendarStore;
class Clock;

// The one reader of the user's calendars: the days of a span for the grid,
// the upcoming events for the agenda and the meeting pop-up, each event with
// its meeting link. Days are the user's calendar days. Reads of the store are
// main thread only and answer afresh each time; it keeps no timers. A read
// can also be taken apart from what turns it into days or an agenda (the
// ids, the links, the sort, the split into days), which then runs on any
// thread: `readDays` and `readUpcoming`.
//
// Without full access every read is an empty list, silently.
class CalendarSource {
public:
    // The web hosts of the known video-meeting services.
    static constexpr std::array<QLatin1StringView, 14> meetingHosts{
        QLatin1StringView("zoom.us"),
        QLatin1StringView("meet.google.com"),
        QLatin1StringView("teams.microsoft.com"),
        QLatin1StringView("teams.live.com"),
        QLatin1StringView("webex.com"),
        QLatin1StringView("whereby.com"),
        QLatin1StringView("chime.aws"),
        QLatin1StringView("bluejeans.com"),
        QLatin1StringView("gotomeeting.com"),
        QLatin1StringView("facetime.apple.com"),
        QLatin1StringView("meet.jit.si"),
        QLatin1StringView("join.skype.com"),
        QLatin1StringView("ringcentral.com"),
        QLatin1StringView("goto.com"),
    };

    // The meeting links found so far, by event id, so that a read scans no
    // notes that did not change. Shared with the shaping done off the main
    // thread, which may outlive the source; every use holds the lock.
    class Links;

    CalendarSource(CalendarStore& store, const Clock& clock);

    CalendarStore& store() const { return m_store; }

    // Asks the store for full access and answers later, on the main thread,
    // whether it was granted. A failed request is logged and answers false.
    void requestAccess(std::function<void(bool granted)> done);

    // One day for every calendar day from `from`'s day up to (not including)
    // `to`'s day, each with the events that start on it in start order. An
    // event belongs only to the day it starts on. None when the span holds no
    // whole day.
    QList<AgendaDay> days(const QDateTime& from, const QDateTime& to) const;
    // The agenda: every event still to end today when there is one, else at
    // most the first four of the next fourteen days.
    QList<AgendaEvent> upcoming() const;
    // The events from now until `until` that have not ended, in start order;
    // none without `until`.
    QList<AgendaEvent> events(const std::optional<QDateTime>& until) const;

    // The event's meeting link: its URL when that is one, else the first
    // meeting link in its location, then in its notes.
    static std::optional<QUrl> meetingLink(const CalendarStoreEvent& event);
    // An http or https link to a known meeting host or one of its subdomains.
    // Other schemes are refused: the join button would hand them to whatever
    // application claims that scheme.
    static bool isMeeting(const QUrl& url);

    // The events of one read as the island shows them, in the store's order.
    // An event without an identifier gets one made from its calendar, title,
    // start, end, all-day flag and rank among identical events, so that it
    // keeps the same id on every read.
    static QList<AgendaEvent> agendaEvents(const QList<CalendarStoreEvent>& events);

    // A read of the store taken now (main thread), and what turns it into
    // the answer, callable later on any thread: how a large read is shaped
    // off the main thread. `events` is how many events the store answered.
    template <class T>
    struct Read {
        qsizetype events = 0;
        std::function<T()> shape;
    };
    // days(from, to) and upcoming(), read now and shaped later.
    Read<QList<AgendaDay>> readDays(const QDateTime& from, const QDateTime& to) const;
    Read<QList<AgendaEvent>> readUpcoming() const;

private:
    // The store's events overlapping [from, to), as it answers them (often a
    // list shared with the store's own copy); none without full access.
    QList<CalendarStoreEvent> fetch(const QDateTime& from, const QDateTime& to) const;
    // `count` days from `first`'s start in `zone`, each with the events of
    // `read` that start on it, in start order. Any thread.
    static QList<AgendaDay> shapeDays(const QList<CalendarStoreEvent>& read, const QDate& first, qint64 count,
                                      const QTimeZone& zone, Links& links);
    // The events of `read` that have not ended by `now`, in start order. Any thread.
    static QList<AgendaEvent> shapeEvents(const QList<CalendarStoreEvent>& read, const QDateTime& now, Links& links);

    CalendarStore& m_store;
    const Clock& m_clock;
    std::shared_ptr<Links> m_links;
};

class CalendarSource::Links {
public:
    // The events of one read as the island shows them, their links from the
    // cache where the texts did not change.
    QList<AgendaEvent> agendaEvents(const QList<CalendarStoreEvent>& events);

private:
    // A meeting link found, with the texts it was found in.
    struct FoundLink {
        std::optional<QUrl> url;
        QString location;
        QString notes;
        std::optional<QUrl> link;
        bool seen = false;  // read again since the cache was last trimmed
    };

    std::optional<QUrl> cachedLink(const QString& id, const CalendarStoreEvent& event);
    void trim(qsizetype lastRead);

    std::mutex m_mutex;                 // two reads shaped at once on the background queue share the cache
    QHash<QString, FoundLink> m_found;  // by event id
    qsizetype m_largestRead = 0;
};
