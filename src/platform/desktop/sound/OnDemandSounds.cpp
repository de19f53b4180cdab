/*
 * Builds the module's sound player at the first name that has a theme event, then hands each such
 * name to it.
 */
#include "platform/desktop/sound/OnDemandSounds.h"

#include "platform/desktop/ProgramModule.h"
#include "platform/desktop/sound/SoundStack.h"

OnDemandSounds::OnDemandSounds(std::shared_ptr<ProgramModule> module, Reporter report, ServerCheck serverAnswers)
    : m_module(std::move(module)), m_report(std::move(report)), m_serverAnswers(std::move(serverAnswers)) {}

OnDemandSounds::~OnDemandSounds() = default;

bool OnDemandSounds::play(const QString& name) {
    if (themeEvent(name).isEmpty()) return false;
    // The exchange marks the attempt before the server check runs, so a failed check or a missing
    // module leaves m_real null for good.
    if (!std::exchange(m_tried, true) && (!m_serverAnswers || m_serverAnswers())) {
        QString why;
        if (SoundStack* stack = m_module->table<SoundStack>(&why))
            m_real = stack->makeSounds(m_report);
        else if (m_report)
            m_report(QStringLiteral("sounds: %1 — no sounds play").arg(why));
    }
    return m_real && m_real->play(name);
}
