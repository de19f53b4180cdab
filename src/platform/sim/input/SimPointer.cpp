/*
 * Keeps one pointer location that scenarios set directly and Qt's cursor can also drive. Both
 * routes end in moveTo(), which stays silent when the location is unchanged.
 */
#include "platform/sim/input/SimPointer.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include "platform/screens/ScreenCoordinates.h"

void SimPointer::moveTo(const QPointF& location) {
    if (location == m_location) return;
    m_location = location;
    emit moved(location);
}

void SimPointer::press(const QPointF& location, bool rightButton) {
    // The move comes first, so listeners to pressed() find location() already at the click.
    moveTo(location);
    if (m_clickWatchEnabled) emit pressed(location, rightButton);
}

void SimPointer::disableClickWatch(quint32 reason) {
    m_clickWatchEnabled = false;
    emit clickWatchDisabled(reason);
}

void SimPointer::enableClickWatch() {
    ++m_clickWatchEnables;
    m_clickWatchEnabled = true;
}

void SimPointer::followQt(Clock& clock, double seconds) {
    // A second call replaces the first timer instead of adding another reader.
    m_polling.cancel();
    m_polling = clock.every(seconds, [self = QPointer(this)] {
        if (self) self->readCursor();
    });
    readCursor();
}

void SimPointer::stopFollowingQt() { m_polling.cancel(); }

void SimPointer::readCursor() {
    if (!qGuiApp) return;
    const auto screens = QGuiApplication::screens();
    if (screens.isEmpty()) return;
    const QPointF qt = QCursor::pos();
    // Only a real movement counts: a pointer placed by a scenario stays where
    // it was put until the cursor itself moves.
    if (m_lastPolled == qt) return;
    m_lastPolled = qt;
    // Qt's y grows downwards; the first screen's height turns it into the y-up form used here.
    moveTo(ScreenCoordinates::pointFromQt(qt, screens.front()->geometry().height()));
}
