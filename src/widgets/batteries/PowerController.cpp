/*
 * Turns power-source change notices into a short-lived charging card in the model. A notice leads
 * to a fresh battery reading, and a new plug state puts that reading in the model and starts the
 * timer that clears it. Stopping drops both the connection and the timer.
 */
#include "widgets/batteries/PowerController.h"

#include "base/ScanLog.h"
#include "base/SettingsKeys.h"
#include "model/IslandModel.h"
#include "platform/machine/PowerSources.h"
#include "widgets/batteries/PowerSource.h"

#include <QPointer>

PowerController::PowerController(IslandModel& model, Services services, QObject* parent)
    : QObject(parent),
      m_model(model),
      m_clock(services.clock),
      m_sources(services.sources),
      m_defaults(services.defaults) {}

bool PowerController::isEnabled(const UserDefaults& defaults) {
    return Settings::chargingIndicator.read(defaults, true);
}

void PowerController::start() {
    if (m_source) return;
    m_source = connect(&m_sources, &PowerSources::changed, this, &PowerController::changed);
}

void PowerController::stop() {
    disconnect(m_source);
    m_source = {};
    m_hide.cancel();
    m_model.setPower(std::nullopt);
}

void PowerController::changed() {
    const auto reading = PowerSource::read(m_sources);
    // Without a battery reading the last known plug state stands.
    if (!reading) return;
    // Capacity and time updates come as often as plug changes; only the plug matters.
    if (m_lastPlugged == reading->isPlugged) return;
    // Recorded before the setting is checked, so switching the indicator on later shows no card
    // for an old plug change.
    m_lastPlugged = reading->isPlugged;
    if (!isEnabled(m_defaults)) return;
    ScanLog::write(QStringLiteral("power: %1 at %2%").arg(reading->stateWord()).arg(reading->percent()));
    m_model.setPower(reading);
    // Replugging 3 s into a card gives the new one its full 4 s, not the old timer's last second.
    m_hide.cancel();
    m_hide = m_clock.after(kShownFor, [self = QPointer(this)] {
        if (self) self->m_model.setPower(std::nullopt);
    });
}
