#include "lockscreen/LockScreenStyle.h"

#include "platform/Host.h"
#include "platform/UserDefaults.h"

namespace LockScreenStyles {

const QList<LockScreenStyle>& all() {
    using S = LockScreenStyle;
    static const QList<S> styles{S::constellation, S::type,    S::bubble,     S::vinyl, S::poster,
                                 S::minimal,       S::karaoke, S::visualizer, S::lava,  S::warp,
                                 S::aurora,        S::waves,   S::contours,   S::orbit, S::synthwave};
    return styles;
}

QString rawValue(LockScreenStyle style) {
    static const char* const raw[] = {"constellation", "type",    "bubble",     "vinyl", "poster",
                                      "minimal",       "karaoke", "visualizer", "lava",  "warp",
                                      "aurora",        "waves",   "contours",   "orbit", "synthwave"};
    return QString::fromLatin1(raw[int(style)]);
}

std::optional<LockScreenStyle> fromRawValue(const QString& raw) {
    for (const auto style : all())
        if (rawValue(style) == raw) return style;
    return std::nullopt;
}

LockScreenStyle current() {
    const auto raw = Host::current().defaults().stringValue(QStringLiteral("lockScreenStyle"));
    return raw ? fromRawValue(*raw).value_or(LockScreenStyle::constellation) : LockScreenStyle::constellation;
}

bool wordsAlwaysOut(LockScreenStyle style) {
    return style == LockScreenStyle::karaoke || style == LockScreenStyle::warp;
}

}  // namespace LockScreenStyles

namespace LockScreenSpreads {

LockScreenSpread current() {
    const auto raw = Host::current().defaults().stringValue(QStringLiteral("lockScreenSpread"));
    return raw == QStringLiteral("oneScreen") ? LockScreenSpread::oneScreen : LockScreenSpread::everywhere;
}

}  // namespace LockScreenSpreads
