/*
 * Holds the fixed table that says what each lock-screen style draws, and looks a row up by the
 * style's number. Row order therefore carries meaning, and a compile-time check guards it. The
 * scene column is a function pointer, set in the rows whose background is B::scene and null in the
 * others, so isScene() must hold before it is called. Radius, blur and drop are shares of the
 * cover's side: a radius of 0.045 on a cover 400 wide gives corners of 18.
 */
#include "lockscreen/LockStyle.h"

#include "lockscreen/scenes/MusicScene.h"

#include <array>
#include <cstddef>

namespace {

using S = LockScreenStyle;
using B = LockStyle::Background;
using C = LockStyle::Cover;
using Cap = LockStyle::Caption;
using W = LockStyle::Words;
using Wash = LockStyle::Wash;
using K = LockStyle::Sketch;

// In the order of LockScreenStyle.
// clang-format off
constexpr std::array kStyles{
    //        style             background       veil  scene                  blur  cover      radius shadow rim    drop  caption        words             glow   out    wash                sketch
    LockStyle{S::constellation, B::blurredCover, 0.25, nullptr,               0,    C::cover,  0.045, 0.45,  false, 0,    Cap::none,     W::constellation, false, false, Wash::blurredCover, K::stars},
    LockStyle{S::type,          B::blurredCover, 0.25, nullptr,               0,    C::cover,  0.045, 0.45,  false, 0,    Cap::none,     W::kinetic,       false, false, Wash::blurredCover, K::bars},
    LockStyle{S::bubble,        B::blurredCover, 0.25, nullptr,               0,    C::cover,  0.17,  0.45,  true,  0,    Cap::sungLine, W::kinetic,       false, false, Wash::blurredCover, K::bubble},
    LockStyle{S::vinyl,         B::blurredCover, 0.25, nullptr,               0,    C::record, 0,     0,     false, 0.2,  Cap::none,     W::kinetic,       false, false, Wash::blurredCover, K::record},
    LockStyle{S::poster,        B::poster,       0,    nullptr,               0,    C::title,  0,     0,     false, 0,    Cap::none,     W::kinetic,       false, false, Wash::poster,       K::poster},
    LockStyle{S::minimal,       B::black,        0,    nullptr,               0,    C::cover,  0.045, 0,     false, 0,    Cap::title,    W::kinetic,       false, false, Wash::black,        K::minimal},
    LockStyle{S::karaoke,       B::blurredCover, 0.5,  nullptr,               0,    C::cover,  0.045, 0.45,  false, 0,    Cap::none,     W::kinetic,       true,  true,  Wash::blurredCover, K::bars},
    LockStyle{S::visualizer,    B::blurredCover, 0.25, nullptr,               0,    C::ring,   0.5,   0.45,  false, 0,    Cap::none,     W::kinetic,       false, false, Wash::blurredCover, K::ring},
    LockStyle{S::lava,          B::lava,         0.25, nullptr,               0,    C::cover,  0.045, 0.45,  false, 0,    Cap::none,     W::kinetic,       false, false, Wash::blurredCover, K::cover},
    LockStyle{S::warp,          B::blurredCover, 0.25, nullptr,               0,    C::cover,  0.045, 0.45,  false, 0,    Cap::none,     W::warp,          false, true,  Wash::blurredCover, K::warp},
    LockStyle{S::aurora,        B::scene,        0,    MusicScene::aurora,    0.12, C::cover,  0.045, 0.45,  false, 0,    Cap::none,     W::kinetic,       false, false, Wash::black,        K::cover},
    LockStyle{S::waves,         B::scene,        0,    MusicScene::waves,     0,    C::cover,  0.045, 0.45,  false, 0,    Cap::none,     W::kinetic,       false, false, Wash::black,        K::cover},
    LockStyle{S::contours,      B::scene,        0,    MusicScene::contours,  0,    C::cover,  0.045, 0.45,  false, 0,    Cap::none,     W::kinetic,       false, false, Wash::black,        K::cover},
    LockStyle{S::orbit,         B::scene,        0,    MusicScene::orbit,     0,    C::cover,  0.045, 0.45,  false, 0,    Cap::none,     W::kinetic,       false, false, Wash::black,        K::cover},
    LockStyle{S::synthwave,     B::scene,        0,    MusicScene::synthwave, 0,    C::cover,  0.045, 0.45,  false, 0,    Cap::none,     W::kinetic,       false, false, Wash::black,        K::cover},
};
// clang-format on

constexpr bool inStyleOrder() {
    // The array takes its size from the rows written above, so a forgotten or extra row shows up
    // here as a different count. This has to come first, because the loop uses one index for both
    // arrays.
    if (kStyles.size() != EnumTexts<LockScreenStyle>::names.size()) return false;
    // Each row must match twice: with the entry at the same place in EnumTexts, and with the
    // enum's own number. The second test is what makes indexing by the enum's value correct; for
    // example, row 3 must be vinyl because S(3) is vinyl. Two rows swapped here and in EnumTexts
    // alike would pass the first test and fail the second.
    for (std::size_t i = 0; i < kStyles.size(); ++i)
        if (kStyles[i].style != EnumTexts<LockScreenStyle>::names[i].first || kStyles[i].style != S(i)) return false;
    return true;
}
// A wrong order stops the build, so of() needs no search and no check of the row it finds.
static_assert(inStyleOrder(), "one row per style, in the order of LockScreenStyle");

}  // namespace

// The style must be one of the enum's cases, as the index is not checked; warp, number 9, gives
// the tenth row. The table lives as long as the program, so callers may keep the reference.
const LockStyle& LockStyle::of(LockScreenStyle style) { return kStyles[std::size_t(style)]; }
