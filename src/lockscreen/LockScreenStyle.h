#pragma once

#include <QList>
#include <QString>
#include <array>
#include <optional>
#include <utility>

#include "base/EnumText.h"
#include "ui/text/FontDesign.h"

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

// What the settings show of each style: its title and the line that says
// what it draws. One row per case, in the order of EnumTexts (checked below).
struct LockScreenStyleText {
    LockScreenStyle style;
    const char* title;
    const char* detail;
};

inline constexpr std::array<LockScreenStyleText, 15> kLockScreenStyleTexts{{
    {LockScreenStyle::constellation, "Constellation",
     "Each word a star, joined by thin lines. Right-click the cover to bring them out."},
    {LockScreenStyle::type, "Lyrics",
     "The line being sung, large, with the lines either side faded. Right-click the cover to bring them out."},
    {LockScreenStyle::bubble, "Bubble",
     "The cover as a bubble square in the middle, the sung line under it. Left-click to enlarge it."},
    {LockScreenStyle::vinyl, "Vinyl",
     "A black record slid out of its sleeve, the cover as its label. It turns while the song plays; pause and the "
     "arm lifts."},
    {LockScreenStyle::poster, "Poster",
     "The cover fills the screen, sharp, with the title and artist set large over it."},
    {LockScreenStyle::minimal, "Minimal", "Plain black, the cover and one line saying what's playing. Nothing moves."},
    {LockScreenStyle::karaoke, "Karaoke", "The words are always out beside the cover, each one glowing as it's sung."},
    {LockScreenStyle::visualizer, "Visualizer",
     "Bars round the cover that pulse with the music. Turn on Move with the music below for the real beat."},
    {LockScreenStyle::lava, "Lava",
     "The cover's colours as big slow blobs drifting across the screen, like a lava lamp."},
    {LockScreenStyle::warp, "Warp",
     "Each word rushes toward you as it's sung and flies past, so you fly through the lyrics."},
    {LockScreenStyle::aurora, "Aurora",
     "Soft ribbons of northern light in the cover's colours, brightening on the beat."},
    {LockScreenStyle::waves, "Waves", "Glowing lines along the bottom of the screen that swell with the music."},
    {LockScreenStyle::contours, "Contours",
     "Contour lines like a map spreading out from the cover, rippling on the beat."},
    {LockScreenStyle::orbit, "Orbit",
     "Specks of the cover's colours circling it on tilted rings, faster when the music hits."},
    {LockScreenStyle::synthwave, "Synthwave",
     "A low sun behind the cover and a retro grid rolling towards you, pulsing with the beat."},
}};

namespace LockScreenStyles {

// The texts table lists every case once, in the enum's order.
constexpr bool textsInOrder() {
    if (kLockScreenStyleTexts.size() != EnumTexts<LockScreenStyle>::names.size()) return false;
    for (size_t i = 0; i < kLockScreenStyleTexts.size(); ++i)
        if (kLockScreenStyleTexts[i].style != EnumTexts<LockScreenStyle>::names[i].first) return false;
    return true;
}
static_assert(textsInOrder(), "one row of kLockScreenStyleTexts per style, in the enum's order");

// Every style, in the order the settings offer them.
const QList<LockScreenStyle>& all();
// Read at every use: constellation when unset or unknown. What each style
// draws is its row in the style table (lockscreen/LockStyle).
LockScreenStyle current(const UserDefaults& defaults);
// The title and the detail line the settings show.
QString title(LockScreenStyle style);
QString detail(LockScreenStyle style);
// What identifies a style in lists: its raw value.
QString id(LockScreenStyle style);

}  // namespace LockScreenStyles

// The typeface design of the lock screen's words ("lockScreenFont"): the
// title block, the sung line, the kinetic and warp words.
enum class LockScreenFont { standard, rounded, serif, mono };

template <>
struct EnumTexts<LockScreenFont> {
    using F = LockScreenFont;
    static constexpr std::array names{std::pair{F::standard, "standard"}, std::pair{F::rounded, "rounded"},
                                      std::pair{F::serif, "serif"}, std::pair{F::mono, "mono"}};
};

namespace LockScreenFonts {
// Every font, in the order the settings offer them.
const QList<LockScreenFont>& all();
// Read at every use: standard when unset, not a text or not a raw value.
LockScreenFont current(const UserDefaults& defaults);
// Stores the raw value.
void setCurrent(UserDefaults& defaults, LockScreenFont font);
// The design of the system font the words are set in.
FontDesign design(LockScreenFont font);
}  // namespace LockScreenFonts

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
