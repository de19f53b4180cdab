/*
 * Holds a power assertion while keep-awake is on and swaps it when the screen locks or unlocks.
 * The on state and the held assertion are tracked separately, because a swap can be refused while
 * keep-awake stays on. Starting therefore looks at the assertion and stopping at the on state.
 */
#include "widgets/keepawake/Caffeinate.h"

#include "base/ScanLog.h"
#include "platform/session/ScreenLock.h"

namespace {
const QString kAssertionName = QStringLiteral("Halvane: keep awake");
constexpr int kLevelOn = 255;
}  // namespace

Caffeinate& Caffeinate::of(PowerAssertions& power, ScreenLock& lock) {
    // Later calls return the existing object and do not connect it to the lock they pass.
    if (auto* existing = power.findChild<Caffeinate*>(QString(), Qt::FindDirectChildrenOnly)) return *existing;
    return *new Caffeinate(power, lock, &power);
}

Caffeinate::Caffeinate(PowerAssertions& power, ScreenLock& lock, QObject* parent) : QObject(parent), m_power(power) {
    connect(&lock, &ScreenLock::screenLocked, this, [this] { lockChanged(true); });
    connect(&lock, &ScreenLock::screenUnlocked, this, [this] { lockChanged(false); });
}

bool Caffeinate::hold() {
    const auto kind = m_locked ? PowerAssertions::Kind::preventUserIdleSystemSleep
                               : PowerAssertions::Kind::preventUserIdleDisplaySleep;
    // Callers make sure nothing is held by now, since storing the new id would lose the old one
    // unreleased.
    const auto created = m_power.create(kind, kLevelOn, kAssertionName);
    if (!created.id) {
        ScanLog::write("caffeinate: could not hold the Mac awake (IOKit error " + QString::number(created.status) +
                       ")");
        return false;
    }
    m_assertion = created.id;
    return true;
}

void Caffeinate::releaseHeld() {
    if (m_assertion) m_power.release(*m_assertion);
    m_assertion.reset();
}

void Caffeinate::start() {
    // After a refused swap this lets start() try again, although keep-awake is already on; setOn
    // then emits nothing.
    if (m_assertion) return;
    if (!hold()) return;
    setOn(true);
    ScanLog::write(QStringLiteral("caffeinate: holding the Mac awake"));
}

void Caffeinate::stop() {
    if (!m_isOn) return;
    releaseHeld();
    setOn(false);
    ScanLog::write(QStringLiteral("caffeinate: let the Mac sleep again"));
}

void Caffeinate::lockChanged(bool locked) {
    // Recorded even while off, so the next start picks the right kind.
    m_locked = locked;
    if (!m_isOn) return;
    // Swap the assertion for the kind that fits; a refusal leaves keep-awake on
    // with nothing held until the next change or until it is switched off.
    releaseHeld();
    hold();
}

void Caffeinate::setOn(bool on) {
    if (m_isOn == on) return;
    m_isOn = on;
    emit isOnChanged(on);
}
