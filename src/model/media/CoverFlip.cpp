/*
 * Holds the state of one cover change at a time and clears it when it is over. begin() takes the
 * announced direction, if it is fresh, and notes the start on both the wall and the monotonic
 * clock; startedAt() uses that pair to follow a wall clock that was moved. An announcement must
 * therefore be set before begin(), which uses it up.
 */
#include "model/media/CoverFlip.h"

#include <QPointer>

#include <cmath>

#include "base/SettingsKeys.h"
#include "platform/Clock.h"
#include "ui/FrameClock.h"
#include "ui/FrameTime.h"

namespace {
constexpr double kAnnouncementLife = 4.0;
constexpr double kCleanUpAfter = 0.55;
constexpr double kTransition = 0.45;
}  // namespace

namespace CoverStyles {

const QList<CoverStyle>& all() {
    static const QList<CoverStyle> styles = [] {
        QList<CoverStyle> list;
        for (const auto& [style, name] : EnumTexts<CoverStyle>::names) list.append(style);
        return list;
    }();
    return styles;
}

QString title(CoverStyle style) {
    switch (style) {
    case CoverStyle::flip: return QStringLiteral("Flip");
    case CoverStyle::crossfade: return QStringLiteral("Crossfade");
    case CoverStyle::slide: return QStringLiteral("Slide");
    }
    return {};
}

}  // namespace CoverStyles

CoverFlip::CoverFlip(Clock& clock, UserDefaults& defaults, Role role, QObject* parent)
    : QObject(parent), m_clock(clock), m_defaults(defaults), m_role(role) {
    m_style = Settings::coverStyle.choice(defaults, CoverStyle::flip);
}

void CoverFlip::setStyle(CoverStyle style) {
    m_style = style;
    if (m_role == Role::live) Settings::coverStyle.writeChoice(m_defaults, style);
    emit changed();
}

std::optional<QDateTime> CoverFlip::startedAt() const {
    if (!m_startedAt) return std::nullopt;
    // How far the wall clock has moved against the monotonic one since begin(): an offset of 1000
    // s then and 1060 s now shifts the start by 60 s. Differences below kStep are ignored and
    // return the recorded start unchanged.
    const double step = FrameTime::now(m_clock) - m_clock.monotonic() - m_wallOffset;
    if (std::abs(step) < FrameClock::kStep) return m_startedAt;
    return m_startedAt->addMSecs(qint64(std::llround(step * 1000)));
}

void CoverFlip::begin(const std::optional<QUrl>& old) {
    const QDateTime now = m_clock.now();
    const bool announced = expected && expected->at.msecsTo(now) < qint64(kAnnouncementLife * 1000);
    m_direction = announced ? expected->direction : 1;
    expected.reset();
    m_outgoing = old;
    m_startedAt = now;
    m_startedMonotonic = m_clock.monotonic();
    m_wallOffset = FrameTime::of(now) - m_startedMonotonic;
    emit changed();

    m_clock.after(kCleanUpAfter, [self = QPointer(this)] {
        // The guarded pointer is null if the object died while waiting. With changes begun at 0 s
        // and 0.3 s, the first call at 0.55 s finds an age of 0.25 s and leaves; the second, at
        // 0.85 s, clears.
        if (!self || !self->m_startedAt) return;
        // A newer change begun meanwhile is left to its own clean-up (timed
        // on the monotonic clock: a wall clock moved back would keep it).
        if (self->m_clock.monotonic() - self->m_startedMonotonic < kTransition - 1e-9) return;
        self->m_startedAt.reset();
        self->m_outgoing.reset();
        emit self->changed();
    });
}
