/*
 * Keeps the simulated assertions in one list: create() appends an entry under a fresh identifier,
 * and release() drops the entry that carries it.
 */
#include "platform/PowerAssertions.h"

QString PowerAssertions::typeName(Kind kind) {
    switch (kind) {
    case Kind::preventUserIdleDisplaySleep: return QStringLiteral("PreventUserIdleDisplaySleep");
    case Kind::preventUserIdleSystemSleep: return QStringLiteral("PreventUserIdleSystemSleep");
    }
    return {};
}

PowerAssertions::Created PowerAssertions::create(Kind kind, int level, const QString& name) {
    if (m_refusal != 0) return {std::nullopt, m_refusal};
    // A refusal returns before this step, so a failed create() uses up no identifier.
    const ID id = m_nextID++;
    m_held.append(Assertion{id, kind, level, name});
    return {id, 0};
}

void PowerAssertions::release(ID id) {
    m_held.removeIf([id](const Assertion& a) { return a.id == id; });
}
