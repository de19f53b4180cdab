/*
 * Decides when the cursor is read into the SimPointer: after reported motion, or by a timer that
 * re-arms itself while areas are watched. Both ways share m_pending, the outstanding timer, and
 * m_lastRead, the time of the latest reading. The constructors settle the mode before begin()
 * takes a first reading and, when polling, starts the timer chain.
 */
#include "platform/input/PointerFollower.h"

#include "platform/desktop/input/X11PointerMotion.h"
#include "platform/sim/input/SimPointer.h"

#include <QGuiApplication>
#include <QPointer>

PointerFollower::PointerFollower(SimPointer& pointer, Clock& clock)
    : m_pointer(pointer), m_clock(clock), m_mode(modeForPlatform()) {
    if (m_mode == Mode::motionEvents) {
        // No motion source means falling back here, before begin(), which starts polling only in
        // nearWatchedAreas mode.
        m_motion = X11PointerMotion::start();
        if (m_motion)
            connect(m_motion.get(), &X11PointerMotion::moved, this, &PointerFollower::cursorMoved);
        else
            m_mode = Mode::nearWatchedAreas;
    }
    begin();
}

PointerFollower::PointerFollower(SimPointer& pointer, Clock& clock, Mode mode)
    : m_pointer(pointer), m_clock(clock), m_mode(mode) {
    begin();
}

void PointerFollower::begin() {
    if (m_mode == Mode::none) return;
    read();
    if (m_mode != Mode::nearWatchedAreas) return;
    // A panel placed, moved or gone changes how often to look, and may start
    // the polling where nothing was watched before.
    connect(&m_pointer, &Pointer::watchedAreasChanged, this, [this] {
        // schedulePoll() returns early when nothing is watched, so this cancel is what stops a
        // poll already due.
        m_pending.cancel();
        schedulePoll();
    });
    schedulePoll();
}

PointerFollower::~PointerFollower() { m_pending.cancel(); }

PointerFollower::Mode PointerFollower::modeForPlatform() {
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return Mode::none;
    if (platform == QLatin1String("xcb")) return Mode::motionEvents;
    return Mode::nearWatchedAreas;
}

void PointerFollower::read() {
    m_lastRead = m_clock.monotonic();
    m_pointer.readCursor();
}

void PointerFollower::cursorMoved() {
    // A reading already due will pick up this motion too, so a burst of events shares one timer.
    if (m_mode == Mode::none || !m_pending.isCancelled()) return;
    const double since = m_clock.monotonic() - m_lastRead;
    if (since >= kReadInterval) {
        read();
        // One more reading after the burst, so the place where the pointer
        // came to rest is seen even when no motion follows the last reading.
    }
    // With 0.2 s since the last reading, it reads at once and again 0.05 s later; with 0.02 s, it
    // reads only once, 0.03 s from now.
    m_pending = m_clock.after(since >= kReadInterval ? kReadInterval : kReadInterval - since, [self = QPointer(this)] {
        if (!self) return;
        // Cleared so that the next cursorMoved() finds no reading outstanding.
        self->m_pending = {};
        self->read();
    });
}

bool PointerFollower::isNearWatchedArea() const {
    const QPointF at = m_pointer.location();
    for (const QRectF& area : m_pointer.watchedAreas())
        if (area.adjusted(-kNearMargin, -kNearMargin, kNearMargin, kNearMargin).contains(at)) return true;
    return false;
}

void PointerFollower::schedulePoll() {
    if (m_pointer.watchedAreas().isEmpty()) return;
    m_pending = m_clock.after(isNearWatchedArea() ? kReadInterval : kFarInterval, [self = QPointer(this)] {
        if (!self) return;
        self->read();
        self->schedulePoll();
    });
}
