#include "widgets/BatteryController.h"

#include "model/IslandModel.h"

#include <QPointer>

namespace {
constexpr double kShownFor = 4.0;
}

// Watching the audio devices and the 20-second poll come with the headphone card.
BatteryController::BatteryController(IslandModel& model, Clock& clock, QObject* parent)
    : QObject(parent), m_model(model), m_clock(clock) {}

// There is no system profiler on this machine to ask; the reading is the
// one the model already holds (a wired pair reports no battery).
void BatteryController::showNow(std::function<void(bool found)> done) {
    m_clock.onMain([self = QPointer(this), done = std::move(done)] {
        const bool found = self && self->m_model.battery().has_value();
        if (found) {
            self->m_model.setShowsBattery(true);
            self->m_hide.cancel();
            self->m_hide = self->m_clock.after(kShownFor, [self] {
                if (self) self->m_model.setShowsBattery(false);
            });
        }
        if (done) done(found);
    });
}
