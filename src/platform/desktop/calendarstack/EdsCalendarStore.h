#pragma once

#include "platform/Clock.h"
#include "platform/stores/CalendarStore.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

struct EdsStoreGuard;

// This desktop's calendars: every enabled calendar of Evolution Data Server
// (GNOME Calendar's, Evolution's, online accounts'), read through libecal on
// a GLib main loop of the store's own, on a thread of its own: libecal's
// answers (the object lists it parses, the occurrences it expands, the
// mapping to records) cost the main thread nothing. The main thread hears
// from that thread through the clock's hops, and only ever receives mapped,
// sorted records, each calendar's at most kMaxOccurrences per span.
//
// events() answers from a copy. A span not yet read answers empty and is read
// in the background; once every calendar has answered, changed() goes out and
// the next call finds it. The copy keeps the last few spans asked for. A
// change notice has only the calendar it came from read again, once for all
// the kept spans that overlap (the answer split among them off the main
// thread).
//
// Access: notDetermined until the source registry answers, then fullAccess
// (the calendars are the user's own, as a desktop calendar reads them), or
// restricted with one line to `report` where no registry runs on the bus.
//
// Bounds: each calendar gives at most kMaxOccurrences occurrences per span
// (the rest are left out, logged once); a calendar that does not connect or
// answer within kDeadlineSeconds, that fails, or whose service goes away is
// logged once and skipped until the registry says it changed; a burst of
// change notices gives one reread and one changed().
class EdsCalendarStore final : public CalendarStore {
    Q_OBJECT
public:
    using Reporter = std::function<void(const QString&)>;

    static constexpr int kMaxOccurrences = 20000;
    static constexpr double kDeadlineSeconds = 10.0;
    // How long change notices are gathered before the calendars are read again.
    static constexpr double kQuietSeconds = 0.25;
    // Spans kept (the grid's, the agenda's two, a day's, with one to spare).
    static constexpr int kMaxSpans = 5;

    EdsCalendarStore(Clock& clock, Reporter report, QObject* parent = nullptr);
    ~EdsCalendarStore() override;

    // Starts the store's thread and connects to the session bus's source
    // registry from there.
    void start();

    CalendarAuthorization authorizationStatus() const override { return m_status; }
    // Answers from the registry's answer, on the main thread; while the
    // registry has not answered yet, once it does.
    void requestFullAccess(AccessAnswer answer) override;
    QList<CalendarStoreEvent> events(const QDateTime& start, const QDateTime& end) const override;
    // Asks each calendar that can to refresh from its account; what changes
    // comes back through the calendars' change notices.
    void refreshSourcesIfNecessary() override;

    // Whether nothing is under way: every calendar open with its change
    // notices on (or given up), no notices gathered for a reread, every span
    // asked for read. For tests and the state of a run.
    bool isSettled() const;

    struct Private;

private:
    // One span of time and the occurrences read for it, per calendar.
    struct Span {
        QDateTime from;
        QDateTime to;
        quint64 serial = 0;
        int generation = 0;     // answers to older reads are dropped
        QSet<QString> waiting;  // the calendars still to answer the current read
        // Each waited-for calendar's deadline, taken away once it answers: a
        // deadline left to run out wakes the main thread for nothing.
        QHash<QString, TimerHandle> deadlines;
        bool loaded = false;  // read in full once (what a reread replaces stays till then)
        QHash<QString, QList<CalendarStoreEvent>> bySource;  // each sorted by start, end, identifier
        QHash<QString, qint64> longestBySource;              // each list's longest event, in ms
        QList<CalendarStoreEvent> events;                    // every calendar's, in the store's order
        // The longest event of `events` (ms): with the order by start, how
        // far back a read must look for an event still under way at its start.
        qint64 longest = 0;
        quint64 used = 0;

        void cancelDeadline(const QString& uid) {
            if (auto found = deadlines.find(uid); found != deadlines.end()) {
                found->cancel();
                deadlines.erase(found);
            }
        }
        void cancelDeadlines() {
            for (auto& deadline : deadlines) deadline.cancel();
            deadlines.clear();
        }
        ~Span() { cancelDeadlines(); }
    };
    // What the main thread knows of one calendar of the registry.
    struct Calendar {
        QString name;
        int attempt = 0;  // the store thread's current opening of it
        bool connecting = true;
        bool failed = false;  // skipped until the registry says it changed
        bool truncatedLogged = false;
        TimerHandle opening;  // the opening's deadline, taken away once it is open or failed
        bool readable() const { return !connecting && !failed; }
    };
    // Where one read's answer goes.
    struct Target {
        quint64 serial;
        int generation;
        qint64 from;  // ms since the epoch
        qint64 to;
    };

    void setStatus(CalendarAuthorization status);
    // Told by the store's thread.
    void registryAnswered(const QString& failure);
    void opening(const QString& uid, const QString& name, int attempt);
    void described(const QString& uid, const QString& name);
    void opened(const QString& uid, int attempt);
    void removed(const QString& uid);
    void failedThere(const QString& uid, int attempt, const QString& why);
    void noticed(const QString& uid);
    // Logs once, then skips the calendar until the registry says it changed.
    void sourceFailed(const QString& uid, const QString& why);
    void occurrencesCapped(const QString& uid, qsizetype kept);
    // Every readable calendar for one span.
    void read(Span& span) const;
    // The calendars named, once each over every kept span they overlap.
    void reread(const QSet<QString>& calendars);
    void requestRead(const QString& uid, std::vector<Target> targets) const;
    void startDeadline(const QString& uid, quint64 serial, int generation) const;
    void merge(Span& span);
    void scheduleReread();
    // One calendar's answer (or its failure: no events) to a read of a span.
    // `longest` is the longest of the events, in ms.
    void answered(quint64 serial, int generation, const QString& source, QList<CalendarStoreEvent> events,
                  qint64 longest);
    // A calendar that can no longer be read: out of every span and every wait.
    void forget(const QString& source);
    // Whether every calendar has answered every span's current read.
    bool readsAnswered() const;
    // changed(), once every read in flight has been answered, when a read
    // finished or `changedNow` says the events changed since the last notice.
    void settle(bool changedNow);
    // The calendars in the store's order: by title, then UID.
    std::vector<QString> ordered() const;
    // Hands what the main thread no longer needs to the store's thread, where the last references go.
    void dispose(QList<CalendarStoreEvent> events) const;

    Clock& m_clock;
    Reporter m_report;
    CalendarAuthorization m_status = CalendarAuthorization::notDetermined;
    std::vector<AccessAnswer> m_waiting;
    std::map<QString, Calendar> m_calendars;
    mutable std::vector<std::unique_ptr<Span>> m_spans;
    mutable quint64 m_uses = 0;
    mutable quint64 m_serials = 0;
    QSet<QString> m_touched;  // calendars whose notices wait for the quiet spell
    bool m_rereadPending = false;
    bool m_noticeOwed = false;
    TimerHandle m_registryDeadline;  // taken away once the registry answers
    std::shared_ptr<EdsStoreGuard> m_guard;
    std::unique_ptr<Private> d;
};
