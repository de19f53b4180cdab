/*
 * Keeps the state of a cover change (the outgoing cover, its start and its direction) and the
 * chosen style, which is stored in the settings. begin() starts a change and plans a delayed
 * clean-up that drops the outgoing cover; changed() is emitted at both ends.
 */
#include "model/CoverFlip.h"

#include <QPointer>

#include "base/SettingsKeys.h"
#include "platform/Clock.h"

namespace {
constexpr double kAnnouncementLife = 4.0;
// Longer than kTransition, so that a clean-up finds its own change already over.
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

CoverFlip::CoverFlip(Clock& clock, UserDefaults& defaults, QObject* parent)
    : QObject(parent), m_clock(clock), m_defaults(defaults) {
    m_style = Settings::coverStyle.choice(defaults, CoverStyle::flip);
}

void CoverFlip::setStyle(CoverStyle style) {
    m_style = style;
    Settings::coverStyle.writeChoice(m_defaults, style);
    emit changed();
}

void CoverFlip::begin(const std::optional<QUrl>& old) {
    const QDateTime now = m_clock.now();
    // An announcement 4 s old or older no longer counts, and the direction falls back to 1. Either
    // way it is cleared below, so it serves one change at most.
    const bool announced = expected && expected->at.msecsTo(now) < qint64(kAnnouncementLife * 1000);
    m_direction = announced ? expected->direction : 1;
    expected.reset();
    m_outgoing = old;
    m_startedAt = now;
    emit changed();

    m_clock.after(kCleanUpAfter, [self = QPointer(this)] {
        if (!self || !self->m_startedAt) return;
        // With a second change begun 0.3 s after the first, the first clean-up finds only 0.25 s
        // gone, less than 0.45, and leaves the state alone.
        const QDateTime now = self->m_clock.now();
        // A newer change begun meanwhile is left to its own clean-up.
        if (self->m_startedAt->msecsTo(now) < qint64(kTransition * 1000)) return;
        self->m_startedAt.reset();
        self->m_outgoing.reset();
        emit self->changed();
    });
}
