#include "platform/Pointer.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include "platform/ScreenCoordinates.h"

void Pointer::moveTo(const QPointF& location) {
    if (location == m_location) return;
    m_location = location;
    emit moved(location);
}

void Pointer::press(const QPointF& location, bool rightButton) {
    moveTo(location);
    emit pressed(location, rightButton);
}

void Pointer::followQt(Clock& clock, double seconds) {
    m_polling.cancel();
    m_polling = clock.every(seconds, [self = QPointer(this)] {
        if (self) self->poll();
    });
    poll();
}

void Pointer::stopFollowingQt() { m_polling.cancel(); }

void Pointer::poll() {
    if (!qGuiApp) return;
    const auto screens = QGuiApplication::screens();
    if (screens.isEmpty()) return;
    const QPointF qt = QCursor::pos();
    // Only a real movement counts: a pointer placed by a scenario stays where
    // it was put until the cursor itself moves.
    if (m_lastPolled == qt) return;
    m_lastPolled = qt;
    moveTo(ScreenCoordinates::pointFromQt(qt, screens.front()->geometry().height()));
}
