#include "lockscreen/LockScreenStyle.h"

#include "base/SettingsKeys.h"

namespace LockScreenStyles {

const QList<LockScreenStyle>& all() {
    static const QList<LockScreenStyle> styles = [] {
        QList<LockScreenStyle> list;
        for (const auto& [style, name] : EnumTexts<LockScreenStyle>::names) list.append(style);
        return list;
    }();
    return styles;
}

LockScreenStyle current(const UserDefaults& defaults) {
    return Settings::lockScreenStyle.choice(defaults, LockScreenStyle::constellation);
}

bool wordsAlwaysOut(LockScreenStyle style) {
    return style == LockScreenStyle::karaoke || style == LockScreenStyle::warp;
}

}  // namespace LockScreenStyles

namespace LockScreenSpreads {

LockScreenSpread current(const UserDefaults& defaults) {
    return Settings::lockScreenSpread.choice(defaults, LockScreenSpread::everywhere);
}

}  // namespace LockScreenSpreads
