/*
 * Keeps held power assertions in a list, with ids counting up from 1; a refused create() uses up
 * no id.
 */
#include "platform/sim/machine/SimPowerAssertions.h"

PowerAssertions::Created SimPowerAssertions::create(Kind kind, int level, const QString& name) {
    if (m_refusal != 0) return {std::nullopt, m_refusal};
    const ID id = m_nextID++;
    m_held.append(Assertion{id, kind, level, name});
    return {id, 0};
}

void SimPowerAssertions::release(ID id) {
    m_held.removeIf([id](const Assertion& a) { return a.id == id; });
}
