#pragma once

#include <QList>
#include <QString>
#include <optional>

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

namespace LockScreenStyles {
const QList<LockScreenStyle>& all();
QString rawValue(LockScreenStyle style);
std::optional<LockScreenStyle> fromRawValue(const QString& raw);
// Read at every use: constellation when unset or unknown.
LockScreenStyle current();
// The words are out without a right-click (karaoke and warp).
bool wordsAlwaysOut(LockScreenStyle style);
}  // namespace LockScreenStyles

// On which screens brought-out words appear ("lockScreenSpread").
enum class LockScreenSpread { everywhere, oneScreen };

namespace LockScreenSpreads {
// Read at every use: oneScreen only for exactly "oneScreen".
LockScreenSpread current();
}  // namespace LockScreenSpreads
