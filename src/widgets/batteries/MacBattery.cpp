/*
 * Caches the Mac's power reading and emits changed() only when a fresh read differs from it.
 */
#include "widgets/batteries/MacBattery.h"

#include "platform/machine/PowerSources.h"
#include "widgets/batteries/PowerSource.h"

#include <QPointer>

MacBattery::MacBattery(PowerSources& sources, Clock& clock, QObject* parent)
    : QObject(parent), m_sources(sources), m_clock(clock), m_reading(PowerSource::read(sources)) {
    connect(&m_sources, &PowerSources::changed, this, &MacBattery::refresh);
}

void MacBattery::setTicking(bool ticking) {
    // Without this, each repeated call while ticking would start the minute over.
    if (ticking == isTicking()) return;
    m_tick.cancel();
    if (!ticking) return;
    m_tick = m_clock.every(kTick, [self = QPointer(this)] {
        if (self) self->refresh();
    });
}

void MacBattery::refresh() {
    auto reading = PowerSource::read(m_sources);
    if (reading == m_reading) return;
    // Stored before the signal, so listeners already see the new reading.
    m_reading = reading;
    emit changed();
}
