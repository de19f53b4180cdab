#pragma once

#include "platform/CalendarStore.h"
#include "platform/Clock.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

// This desktop's calendars: every enabled calendar of Evolution Data Server
// (GNOME Calendar's, Evolution's, online accounts'), read through libecal on
// GLib's main loop, which Qt's event loop runs here. Nothing waits: every
// call to the service is asynchronous and answered on the main thread.
//
// events() answers from a copy. A span not yet read answers empty and is read
// in the background (each calendar's occurrences, recurring events expanded,
// mapped off the main thread by libecal's own worker); once every calendar
// has answered, changed() goes out and the next call finds it. The copy keeps
// the last few spans asked for, each read again after a change.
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

    // Connects to the session bus's source registry; once Qt's application
    // object (and with it GLib's main loop) exists. Where Qt's loop is not
    // GLib's, nothing would answer: the store says restricted at once.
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
        bool loaded = false;    // read in full once (what a reread replaces stays till then)
        QHash<QString, QList<CalendarStoreEvent>> bySource;
        QList<CalendarStoreEvent> events;  // every calendar's, in the store's order
        quint64 used = 0;
    };

    void setStatus(CalendarAuthorization status);
    // Follows the registry's calendars once it has answered.
    void watchRegistry();
    // Opens the enabled calendars not yet open and drops those gone; the one
    // named (whose registry entry changed) is described again, and opened
    // again when it had failed.
    void syncSources(const QString& changedUid);
    void connectSource(const QString& uid);
    // Logs once, then skips the calendar until the registry says it changed.
    void sourceFailed(const QString& uid, const QString& why);
    void occurrencesCapped(const QString& uid, qsizetype kept);
    void read(Span& span) const;
    void readAll();
    void merge(Span& span);
    void scheduleReread();
    // One calendar's answer (or its failure: no events) to a read of a span.
    void answered(quint64 serial, int generation, const QString& source, QList<CalendarStoreEvent> events);
    // A calendar that can no longer be read: out of every span and every wait.
    void forget(const QString& source);
    // Whether every calendar has answered every span's current read.
    bool readsAnswered() const;
    // changed(), once every read in flight has been answered, when a read
    // finished or `changedNow` says the events changed since the last notice.
    void settle(bool changedNow);

    Clock& m_clock;
    Reporter m_report;
    CalendarAuthorization m_status = CalendarAuthorization::notDetermined;
    std::vector<AccessAnswer> m_waiting;
    mutable std::vector<std::unique_ptr<Span>> m_spans;
    mutable quint64 m_uses = 0;
    mutable quint64 m_serials = 0;
    bool m_rereadPending = false;
    bool m_noticeOwed = false;
    std::unique_ptr<Private> d;
};
