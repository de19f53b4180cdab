#pragma once

#include <QList>
#include <QString>
#include <array>
#include <optional>
#include <utility>

#include "base/EnumText.h"

class UserDefaults;

// What the lock-screen backdrop draws, as the user chose it ("lockScreenStyle").
enum class LockScreenStyle {
    constellation,
    type,
    bubble,
    vinyl,
    poster,
    minimal,
    karaoke,
    visualizer,
    lava,
    warp,
    aurora,
    waves,
    contours,
    orbit,
    synthwave
};

template <>
struct EnumTexts<LockScreenStyle> {
    using S = LockScreenStyle;
    static constexpr std::array names{
        std::pair{S::constellation, "constellation"},
        std::pair{S::type, "type"},
        std::pair{S::bubble, "bubble"},
        std::pair{S::vinyl, "vinyl"},
        std::pair{S::poster, "poster"},
        std::pair{S::minimal, "minimal"},
        std::pair{S::karaoke, "karaoke"},
        std::pair{S::visualizer, "visualizer"},
        std::pair{S::lava, "lava"},
        std::pair{S::warp, "warp"},
        std::pair{S::aurora, "aurora"},
        std::pair{S::waves, "waves"},
        std::pair{S::contours, "contours"},
        std::pair{S::orbit, "orbit"},
        std::pair{S::synthwave, "synthwave"},
    };
};

namespace LockScreenStyles {
// Every style, in the order the settings offer them.
const QList<LockScreenStyle>& all();
// Read at every use: constellation when unset or unknown.
LockScreenStyle current(const UserDefaults& defaults);
// The words are out without a right-click (karaoke and warp).
bool wordsAlwaysOut(LockScreenStyle style);
}  // namespace LockScreenStyles

// On which screens brought-out words appear ("lockScreenSpread").
enum class LockScreenSpread { everywhere, oneScreen };

template <>
struct EnumTexts<LockScreenSpread> {
    static constexpr std::array names{std::pair{LockScreenSpread::everywhere, "everywhere"},
                                      std::pair{LockScreenSpread::oneScreen, "oneScreen"}};
};

namespace LockScreenSpreads {
// Read at every use: oneScreen only for exactly "oneScreen".
LockScreenSpread current(const UserDefaults& defaults);
}  // namespace LockScreenSpreads
