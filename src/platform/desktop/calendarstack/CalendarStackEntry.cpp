// The module's one entry: the program finds it by name once it has opened
// the module, and reaches everything else through the table it returns.

#include "platform/desktop/calendarstack/EdsCalendarStore.h"
#include "platform/desktop/stores/CalendarStack.h"

namespace {

class EdsCalendarStack final : public CalendarStack {
public:
    std::unique_ptr<CalendarStore> makeStore(Clock& clock, Reporter report) override {
        return std::make_unique<EdsCalendarStore>(clock, std::move(report));
    }
    void start(CalendarStore& store) override { static_cast<EdsCalendarStore&>(store).start(); }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) CalendarStack* brimvale_calendar_stack() {
    static EdsCalendarStack stack;
    return &stack;
}
