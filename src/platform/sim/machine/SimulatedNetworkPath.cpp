/*
 * Reports a settable path state through pathUpdated; a state set before start() is delivered by it
 * when available.
 */
#include "platform/sim/machine/SimulatedNetworkPath.h"

void SimulatedNetworkPath::start() {
    ++m_startCount;
    if (m_available) emit pathUpdated(m_satisfied);
}

void SimulatedNetworkPath::setSatisfied(bool satisfied) {
    m_satisfied = satisfied;
    if (m_startCount > 0 && m_available) emit pathUpdated(satisfied);
}
