/*
 * Reads and writes the chosen glow through the settings on each call; the one thing kept is the
 * mode list, built once from the enum's text table.
 */
#include "lockscreen/backdrop/EdgeGlow.h"

#include "base/SettingsKeys.h"

namespace EdgeGlow {

const QList<Mode>& modes() {
    static const QList<Mode> list = [] {
        QList<Mode> all;
        for (const auto& [mode, name] : EnumTexts<Mode>::names) all.append(mode);
        return all;
    }();
    return list;
}

Mode mode(const UserDefaults& defaults) { return Settings::lockScreenGlow.choice(defaults, Mode::off); }

void setMode(UserDefaults& defaults, Mode mode) { Settings::lockScreenGlow.writeChoice(defaults, mode); }

}  // namespace EdgeGlow
