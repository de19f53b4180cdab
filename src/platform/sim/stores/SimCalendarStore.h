#pragma once

#include "platform/stores/CalendarStore.h"

class Clock;

// The calendar store as tests and scenarios script it: events held in memory,
// the authorization status and the answer to the next access request set by
// hand, and every request, read and source refresh counted. A scenario's run
// of the program uses it in place of this desktop's calendars.
class SimCalendarStore final : public CalendarStore {
    Q_OBJECT
public:
    // How the next access requests are answered.
    struct Answer {
        enum class Kind { grant, deny, error };
        Kind kind = Kind::deny;
        QString error;  // the description of a failed request
    };

    explicit SimCalendarStore(Clock& clock, QObject* parent = nullptr);

    CalendarAuthorization authorizationStatus() const override { return m_status; }
    // Answers on the main thread (through the clock) as scripted: a grant
    // makes the status fullAccess, a refusal denied; an error leaves it.
    void requestFullAccess(AccessAnswer answer) override;
    QList<CalendarStoreEvent> events(const QDateTime& start, const QDateTime& end) const override;
    void refreshSourcesIfNecessary() override { ++m_refreshes; }

    void setStatus(CalendarAuthorization status) { m_status = status; }
    void setAnswer(Answer answer) { m_answer = std::move(answer); }
    // Replaces every event and posts the change.
    void setEvents(QList<CalendarStoreEvent> events);
    const QList<CalendarStoreEvent>& allEvents() const { return m_events; }

    int accessRequests() const { return m_requests; }
    int reads() const { return m_reads; }
    int refreshes() const { return m_refreshes; }

private:
    Clock& m_clock;
    CalendarAuthorization m_status = CalendarAuthorization::notDetermined;
    Answer m_answer;
    QList<CalendarStoreEvent> m_events;
    int m_requests = 0;
    mutable int m_reads = 0;
    int m_refreshes = 0;
};
