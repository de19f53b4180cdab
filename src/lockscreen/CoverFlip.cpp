/*
 * Holds the chosen style of cover change and the state of the change now running. The style is
 * read from the settings at construction and written back by setStyle(). A skip may leave an
 * expectation with a direction; begin() uses it up, stores the outgoing cover and the start time,
 * and sets a timer that later clears both.
 */
#include "lockscreen/CoverFlip.h"

#include <QPointer>

#include "platform/Clock.h"
#include "platform/Host.h"
#include "platform/UserDefaults.h"

namespace {
const QString kCoverStyle = QStringLiteral("coverStyle");
constexpr double kAnnouncementLife = 4.0;
// Longer than kTransition, so a lone change is already past its 0.45 s when the clean-up tests its
// age.
constexpr double kCleanUpAfter = 0.55;
constexpr double kTransition = 0.45;
}  // namespace

namespace CoverStyles {

const QList<CoverStyle>& all() {
    static const QList<CoverStyle> styles{CoverStyle::flip, CoverStyle::crossfade, CoverStyle::slide};
    return styles;
}

QString rawValue(CoverStyle style) {
    switch (style) {
        case CoverStyle::flip:
            return QStringLiteral("flip");
        case CoverStyle::crossfade:
            return QStringLiteral("crossfade");
        case CoverStyle::slide:
            return QStringLiteral("slide");
    }
    return {};
}

std::optional<CoverStyle> fromRawValue(const QString& raw) {
    for (const auto style : all())
        if (rawValue(style) == raw) return style;
    return std::nullopt;
}

QString title(CoverStyle style) {
    switch (style) {
        case CoverStyle::flip:
            return QStringLiteral("Flip");
        case CoverStyle::crossfade:
            return QStringLiteral("Crossfade");
        case CoverStyle::slide:
            return QStringLiteral("Slide");
    }
    return {};
}

}  // namespace CoverStyles

CoverFlip::CoverFlip(QObject* parent) : QObject(parent) {
    // Without a host the style keeps its initial value; setStyle() and begin() do need one.
    if (!Host::isInstalled()) return;
    if (const auto raw = Host::current().defaults().stringValue(kCoverStyle))
        m_style = CoverStyles::fromRawValue(*raw).value_or(CoverStyle::flip);
}

CoverFlip& CoverFlip::shared() {
    static CoverFlip instance;
    return instance;
}

void CoverFlip::setStyle(CoverStyle style) {
    m_style = style;
    Host::current().defaults().set(kCoverStyle, CoverStyles::rawValue(style));
    emit changed();
}

void CoverFlip::begin(const std::optional<QUrl>& old) {
    Clock& clock = Host::current().clock();
    const QDateTime now = clock.now();
    // A back skip announced 3.9 s ago still gives -1; from 4 s on the direction is 1.
    const bool announced = expected && expected->at.msecsTo(now) < qint64(kAnnouncementLife * 1000);
    m_direction = announced ? expected->direction : 1;
    // Dropped even when too old, so one announcement steers one change at most.
    expected.reset();
    m_outgoing = old;
    m_startedAt = now;
    emit changed();

    clock.after(kCleanUpAfter, [self = QPointer(this)] {
        if (!self || !self->m_startedAt) return;
        // With changes begun at 0 s and 0.3 s, the timer at 0.55 s finds an age of 0.25 s and
        // leaves; the one at 0.85 s clears.
        const QDateTime now = Host::current().clock().now();
        // A newer change begun meanwhile is left to its own clean-up.
        if (self->m_startedAt->msecsTo(now) < qint64(kTransition * 1000)) return;
        self->m_startedAt.reset();
        self->m_outgoing.reset();
        emit self->changed();
    });
}
