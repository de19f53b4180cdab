/*
 * Answers access requests from a script and picks events out of a list in memory. Events are given
 * only while the status is fullAccess, which a granted request or setStatus brings about.
 */
#include "platform/sim/stores/SimCalendarStore.h"

#include "platform/Clock.h"

#include <QPointer>

SimCalendarStore::SimCalendarStore(Clock& clock, QObject* parent) : CalendarStore(parent), m_clock(clock) {}

void SimCalendarStore::requestFullAccess(AccessAnswer answer) {
    ++m_requests;
    // Copied now, so a later setAnswer() doesn't alter a request already waiting.
    const Answer scripted = m_answer;
    // Like the system's store, the answer comes later, never inside the call.
    m_clock.onMain([self = QPointer(this), scripted, answer = std::move(answer)] {
        // If the store is gone by then, the answer is dropped and the callback isn't run.
        if (!self) return;
        switch (scripted.kind) {
        case Answer::Kind::grant:
            // Set before the callback, so that it can read events at once.
            self->m_status = CalendarAuthorization::fullAccess;
            if (answer) answer(true, std::nullopt);
            break;
        case Answer::Kind::deny:
            self->m_status = CalendarAuthorization::denied;
            if (answer) answer(false, std::nullopt);
            break;
        case Answer::Kind::error:
            if (answer) answer(false, scripted.error);
            break;
        }
    });
}

QList<CalendarStoreEvent> SimCalendarStore::events(const QDateTime& start, const QDateTime& end) const {
    ++m_reads;
    QList<CalendarStoreEvent> overlapping;
    if (m_status != CalendarAuthorization::fullAccess) return overlapping;
    // For a span from 10:00 to 11:00, an event from 9:00 to 10:00 and one starting at 11:00 stay
    // out, while an instant at 10:00 counts.
    for (const auto& event : m_events) {
        // An instant event (start = end) overlaps when it lies inside the span.
        const bool overlaps =
            event.start < end && (event.end > start || (event.end == event.start && event.start >= start));
        if (overlaps) overlapping.append(event);
    }
    return overlapping;
}

void SimCalendarStore::setEvents(QList<CalendarStoreEvent> events) {
    m_events = std::move(events);
    emit changed();
}
