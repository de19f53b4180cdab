/*
 * Records each request and looks it up in a name list, sorted when replaced.
 */
#include "platform/sim/sound/SimSounds.h"

SimSounds::SimSounds() : m_names(tableNames()) {}

bool SimSounds::play(const QString& name) {
    m_played.append(name);
    return m_names.contains(name);
}

void SimSounds::setNames(const QStringList& names) {
    m_names = names;
    m_names.sort();
}
