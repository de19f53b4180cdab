#include "app/Reachability.h"

#include "base/ScanLog.h"
#include "platform/Clock.h"
#include "platform/machine/NetworkPath.h"

#include <QPointer>

Reachability::Reachability(NetworkPath& monitor, Clock& clock, QObject* parent)
    : QObject(parent), m_monitor(monitor), m_clock(clock) {}

void Reachability::start() {
    if (m_started) return;
    m_started = true;
    // The update only works out `up` where it arrives; the rest happens on the
    // main thread, and only while this object still exists.
    connect(
        &m_monitor, &NetworkPath::pathUpdated, this,
        [self = QPointer<Reachability>(this), clock = &m_clock](bool satisfied) {
            clock->onMain([self, satisfied] {
                if (self) self->apply(satisfied);
            });
        },
        Qt::DirectConnection);
    m_monitor.start();
}

void Reachability::apply(bool up) {
    if (up == m_isUp) return;
    m_isUp = up;
    ScanLog::write(up ? QStringLiteral("network: back") : QStringLiteral("network: gone"));
    if (up && m_onReturn) m_onReturn();
}
