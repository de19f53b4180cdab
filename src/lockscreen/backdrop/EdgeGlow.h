#pragma once

#include "base/EnumText.h"

#include <QList>

#include <array>
#include <utility>

class UserDefaults;

// The glow along the screens' edges while the lock-screen backdrop is up,
// as the user chose it ("lockScreenGlow").
namespace EdgeGlow {

enum class Mode {
    off,       // no glow
    separate,  // each screen glows along its four edges, turning around its own centre
    joined     // edges shared with a touching screen stay dark; all turn around their union's centre
};

// Every mode, in the order the settings offer them.
const QList<Mode>& modes();
// Read at every use: only the exact texts "joined" and "separate" turn the
// glow on; anything else, or nothing, is off.
Mode mode(const UserDefaults& defaults);
// Stores the raw value.
void setMode(UserDefaults& defaults, Mode mode);

}  // namespace EdgeGlow

template <>
struct EnumTexts<EdgeGlow::Mode> {
    using M = EdgeGlow::Mode;
    static constexpr std::array names{std::pair{M::off, "off"}, std::pair{M::separate, "separate"},
                                      std::pair{M::joined, "joined"}};
};
