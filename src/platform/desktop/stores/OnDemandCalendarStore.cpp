/*
 * Forwards calendar calls to a store that is loaded at the first question. The queries go through
 * real(), which makes one attempt and keeps its outcome; when that is null they fall back to a
 * fixed answer or do nothing. start() and real() share m_started and m_real, so they may come in
 * either order and the inner store still starts once.
 */
#include "platform/desktop/stores/OnDemandCalendarStore.h"

#include "platform/desktop/ProgramModule.h"
#include "platform/desktop/stores/CalendarStack.h"

#include <QPointer>

OnDemandCalendarStore::OnDemandCalendarStore(std::shared_ptr<ProgramModule> module, Clock& clock, Reporter report,
                                             QObject* parent)
    : CalendarStore(parent), m_module(std::move(module)), m_clock(clock), m_report(std::move(report)) {}

// Members go in reverse order: m_real is destroyed while m_module still holds its reference to the
// module.
OnDemandCalendarStore::~OnDemandCalendarStore() = default;

CalendarStore* OnDemandCalendarStore::real() const {
    // The flag is set before the attempt, so a failed load is neither retried nor reported twice;
    // later calls return the null m_real.
    if (!std::exchange(m_tried, true)) {
        QString why;
        m_stack = m_module->table<CalendarStack>(&why);
        if (!m_stack) {
            if (m_report) m_report(QStringLiteral("calendar: no calendar service here (%1)").arg(why));
            return nullptr;
        }
        m_real = m_stack->makeStore(m_clock, m_report);
        auto* self = const_cast<OnDemandCalendarStore*>(this);
        // Connected before the store can start, so its earliest change notice is passed on too.
        connect(m_real.get(), &CalendarStore::changed, self, &CalendarStore::changed);
        if (m_started) m_stack->start(*m_real);
    }
    return m_real.get();
}

void OnDemandCalendarStore::start() {
    if (std::exchange(m_started, true)) return;
    if (m_real) m_stack->start(*m_real);
}

CalendarAuthorization OnDemandCalendarStore::authorizationStatus() const {
    const CalendarStore* store = real();
    return store ? store->authorizationStatus() : CalendarAuthorization::restricted;
}

void OnDemandCalendarStore::requestFullAccess(AccessAnswer answer) {
    if (CalendarStore* store = real()) return store->requestFullAccess(std::move(answer));
    // As the module's store would, the answer comes later, never inside the call.
    m_clock.onMain([self = QPointer(this), answer = std::move(answer)] {
        // An answer still waiting when this object is destroyed is dropped.
        if (self && answer) answer(false, std::nullopt);
    });
}

QList<CalendarStoreEvent> OnDemandCalendarStore::events(const QDateTime& start, const QDateTime& end) const {
    const CalendarStore* store = real();
    return store ? store->events(start, end) : QList<CalendarStoreEvent>();
}

void OnDemandCalendarStore::refreshSourcesIfNecessary() {
    if (CalendarStore* store = real()) store->refreshSourcesIfNecessary();
}
