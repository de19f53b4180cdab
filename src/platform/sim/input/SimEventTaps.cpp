/*
 * Keeps taps newest first and offers each event down the list until one swallows it. Installs,
 * refusals, switches and removals go into a call log; unknown ids change nothing and leave no
 * entry.
 */
#include "platform/sim/input/SimEventTaps.h"

EventTaps::TapID SimEventTaps::install(Handler handler) {
    if (m_refusing) {
        m_calls.append(QStringLiteral("refused"));
        // 0 tells the caller that no tap was installed.
        return 0;
    }
    const TapID id = m_next++;
    m_taps.prepend(Tap{id, std::move(handler), true});
    m_calls.append(QStringLiteral("install %1").arg(id));
    return id;
}

SimEventTaps::Tap* SimEventTaps::find(TapID tap) {
    for (auto& t : m_taps)
        if (t.id == tap) return &t;
    return nullptr;
}

bool SimEventTaps::isEnabled(TapID tap) const {
    for (const auto& t : m_taps)
        if (t.id == tap) return t.enabled;
    return false;
}

void SimEventTaps::setEnabled(TapID tap, bool enabled) {
    Tap* t = find(tap);
    if (!t) return;
    t->enabled = enabled;
    m_calls.append(
        QStringLiteral("%1 %2").arg(enabled ? QStringLiteral("enable") : QStringLiteral("disable")).arg(tap));
}

void SimEventTaps::remove(TapID tap) {
    for (qsizetype i = 0; i < m_taps.size(); ++i) {
        if (m_taps[i].id != tap) continue;
        m_taps.removeAt(i);
        m_calls.append(QStringLiteral("remove %1").arg(tap));
        return;
    }
}

EventTaps::Answer SimEventTaps::deliver(const SystemEvent& event) {
    // A handler may remove or add taps; walk a copy of the list as it was.
    const QList<Tap> taps = m_taps;
    for (const auto& tap : taps) {
        // Judged by the copy: a tap that an earlier handler disables or removes still gets this
        // event.
        if (!tap.enabled || !tap.handler) continue;
        if (tap.handler(event) == Answer::swallow) {
            ++m_swallowed;
            return Answer::swallow;
        }
    }
    ++m_passed;
    return Answer::pass;
}

void SimEventTaps::disableAll(quint32 reason) {
    const QList<Tap> taps = m_taps;
    // All are switched off before any handler runs, so a handler that enables its tap again on the
    // notice keeps it enabled. Taps that were already off are notified too, and the call log gets
    // no entry for the switching off.
    for (auto& tap : m_taps) tap.enabled = false;
    SystemEvent notice;
    notice.type = reason;
    for (const auto& tap : taps)
        if (tap.handler) tap.handler(notice);
}
