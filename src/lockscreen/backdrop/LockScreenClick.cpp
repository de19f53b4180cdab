#include "lockscreen/backdrop/LockScreenClick.h"

#include "base/ScanLog.h"
#include "platform/input/Accessibility.h"
#include "platform/input/Pointer.h"

void LockScreenClick::start() {
    const bool trusted = m_accessibility.isTrusted();
    if (m_tap && trusted) return;
    // Trust was withdrawn since the last start: the old watch must not outlive it.
    stop();
    if (!trusted) {
        ScanLog::write(QStringLiteral("click: no accessibility permission"));
        return;
    }
    if (!m_pointer.canWatchClicks()) {
        // Not remembered: the next start tries again.
        ScanLog::write(QStringLiteral("click: couldn't create the event tap"));
        return;
    }
    // A new watch starts switched on, whatever became of an earlier one.
    m_pointer.enableClickWatch();
    m_tap = QObject::connect(&m_pointer, &Pointer::pressed,
                             [this](QPointF location, bool rightButton) { onClick(location, rightButton); });
    m_disabled = QObject::connect(&m_pointer, &Pointer::clickWatchDisabled, [this](quint32) {
        if (m_tap) m_pointer.enableClickWatch();
    });
    ScanLog::write(QStringLiteral("click: watching for clicks on the lock screen"));
}

void LockScreenClick::stop() {
    if (m_tap) QObject::disconnect(m_tap);
    if (m_disabled) QObject::disconnect(m_disabled);
    m_tap = {};
    m_disabled = {};
}
