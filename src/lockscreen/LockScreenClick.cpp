/*
 * Passes the pointer's presses to onClick() between start() and stop(), given accessibility
 * permission and a pointer that can watch clicks.
 */
#include "lockscreen/LockScreenClick.h"

#include "base/ScanLog.h"
#include "platform/Accessibility.h"
#include "platform/Pointer.h"

void LockScreenClick::start() {
    const bool trusted = m_accessibility.isTrusted();
    if (m_tap && trusted) return;
    if (!trusted) {
        ScanLog::write(QStringLiteral("click: no accessibility permission"));
        return;
    }
    if (!m_pointer.canWatchClicks()) {
        // Not remembered: the next start tries again.
        ScanLog::write(QStringLiteral("click: couldn't create the event tap"));
        return;
    }
    // Kept so that stop() can end it and a repeated start() finds it; a second connection would
    // report each press twice.
    m_tap = QObject::connect(&m_pointer, &Pointer::pressed,
                             [this](QPointF location, bool rightButton) { onClick(location, rightButton); });
    ScanLog::write(QStringLiteral("click: watching for clicks on the lock screen"));
}

void LockScreenClick::stop() {
    if (m_tap) QObject::disconnect(m_tap);
    m_tap = {};
}
