#pragma once

#include "platform/Clock.h"
#include "platform/stores/CalendarStore.h"

#include <functional>
#include <memory>

class CalendarStack;
class ProgramModule;

// This desktop's calendars as the calendar module reads them (Evolution Data
// Server), made at the first question: a start that never looks at the
// calendar maps neither the module nor libecal's libraries. The module's
// store starts once this one is started, whichever comes first; its change
// notices are this object's. Without the module it says why once through
// `report`, as a desktop without the calendar service does: access is
// restricted and there are no events. Called on the main thread.
class OnDemandCalendarStore final : public CalendarStore {
public:
    using Reporter = std::function<void(const QString&)>;

    OnDemandCalendarStore(std::shared_ptr<ProgramModule> module, Clock& clock, Reporter report,
                          QObject* parent = nullptr);
    ~OnDemandCalendarStore() override;

    // Lets the module's store connect to the bus, now if it is made, else
    // when it is. Once Qt's application object exists.
    void start();

    CalendarAuthorization authorizationStatus() const override;
    void requestFullAccess(AccessAnswer answer) override;
    QList<CalendarStoreEvent> events(const QDateTime& start, const QDateTime& end) const override;
    void refreshSourcesIfNecessary() override;

private:
    // The module's store, made once; none without the module.
    CalendarStore* real() const;

    std::shared_ptr<ProgramModule> m_module;
    Clock& m_clock;
    Reporter m_report;
    bool m_started = false;
    mutable bool m_tried = false;
    mutable CalendarStack* m_stack = nullptr;
    mutable std::unique_ptr<CalendarStore> m_real;
};
