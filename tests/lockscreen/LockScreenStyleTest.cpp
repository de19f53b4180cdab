/*
 * Pins down the lock screen's stored choices: the text kept for each, the fallback when that text
 * is not understood, and the tables of styles and fonts behind them. The readers take the defaults
 * and return an enum value, which the tests turn back into text to compare it with the raw value.
 * Keys and values are written out as literals here, so renaming an enum value or a key fails a
 * test instead of silently dropping what users have stored. The table tests go through the lists
 * in order, so the order of styles and fonts is part of what is checked.
 */
#include <gtest/gtest.h>
#include "base/SettingsKeys.h"

#include "lockscreen/LockScreenStyle.h"
#include "lockscreen/LockStyle.h"
#include "lockscreen/backdrop/EdgeGlow.h"
#include "platform/UserDefaults.h"
#include "support/TestHost.h"

#include <QVariant>

#include <functional>

namespace {

// One stored value under a key and what a reader makes of it.
struct Stored {
    // Shown with the key when the row fails.
    const char* name;
    // A variant rather than a string, so that numbers and booleans can be stored under a key that
    // should hold a text.
    QVariant value;  // null: unset
    // The raw text of the enum value the reader returns, be it the stored one or the fallback.
    QString expected;
};

// Runs each case through one reader and compares the result as text, so readers of different enum
// types can share this helper. The cases share one host, each replacing the value of the one
// before.
void expectReads(const char* key, const std::function<QString(const UserDefaults&)>& read,
                 std::initializer_list<Stored> cases) {
    TestHost env;
    for (const Stored& c : cases) {
        // A null variant stands for a missing key, so the key is removed rather than set to an
        // empty value.
        if (c.value.isNull())
            env.defaults().remove(key);
        else
            env.defaults().set(key, c.value);
        EXPECT_EQ(read(env.defaults()), c.expected) << key << ": " << c.name;
    }
}

}  // namespace

TEST(LockScreenChoices, EachReaderFallsBackOnAnythingButAnExactRawValue) {
    // Only an exact match counts: "Vinyl" with a capital reads as constellation, while "vinyl"
    // reads as itself. The scene row shows that scene styles are stored under the same key as the
    // others.
    expectReads("lockScreenStyle", [](const UserDefaults& d) { return enumText(LockScreenStyles::current(d)); },
                {{"unset", {}, "constellation"},
                 {"from a newer version", "hologram", "constellation"},
                 {"not a text", 3, "constellation"},
                 {"wrong letter case", "Vinyl", "constellation"},
                 {"exact", "vinyl", "vinyl"},
                 {"exact scene", "synthwave", "synthwave"}});
    expectReads("lockScreenFont", [](const UserDefaults& d) { return enumText(LockScreenFonts::current(d)); },
                {{"unset", {}, "standard"},
                 {"unknown", "fancy", "standard"},
                 {"not a text", true, "standard"},
                 {"wrong letter case", "Serif", "standard"},
                 {"exact", "mono", "mono"}});
    // "onescreen" falls back to everywhere, so a slip in letter case shows the words on more
    // screens, not fewer.
    expectReads("lockScreenSpread", [](const UserDefaults& d) { return enumText(LockScreenSpreads::current(d)); },
                {{"unset", {}, "everywhere"},
                 {"unknown", "twoScreens", "everywhere"},
                 {"not a text", 1, "everywhere"},
                 {"wrong letter case", "onescreen", "everywhere"},
                 {"exact", "oneScreen", "oneScreen"}});
    // The fallback is off, so a value that isn't understood draws no glow. "exact off" gives the
    // same result as the fallback; the separate and joined rows are the ones that prove the stored
    // text is read.
    expectReads("lockScreenGlow", [](const UserDefaults& d) { return enumText(EdgeGlow::mode(d)); },
                {{"unset", {}, "off"},
                 {"unknown", "both", "off"},
                 {"not a text", true, "off"},
                 {"wrong letter case", "Joined", "off"},
                 {"exact off", "off", "off"},
                 {"exact separate", "separate", "separate"},
                 {"exact joined", "joined", "joined"}});
}

// Each setter is checked twice: the raw text under the literal key shows what is stored, and
// reading it back shows that setter and reader agree on key and spelling.
TEST(LockScreenChoices, SettersStoreTheRawValue) {
    TestHost env;
    LockScreenFonts::setCurrent(env.defaults(), LockScreenFont::rounded);
    EXPECT_EQ(env.defaults().string("lockScreenFont"), "rounded");
    EXPECT_EQ(LockScreenFonts::current(env.defaults()), LockScreenFont::rounded);
    EdgeGlow::setMode(env.defaults(), EdgeGlow::Mode::separate);
    EXPECT_EQ(env.defaults().string("lockScreenGlow"), "separate");
    EXPECT_EQ(EdgeGlow::mode(env.defaults()), EdgeGlow::Mode::separate);
}

// A new style needs a row here at its place in the list, and both counts of 15 below must grow
// with it.
TEST(LockScreenChoices, FifteenStylesWithTheirTitlesDetailsAndFlags) {
    const struct {
        LockScreenStyle style;
        const char* title;
        bool alwaysOut;
        bool scene;
    } rows[] = {
        {LockScreenStyle::constellation, "Constellation", false, false},
        {LockScreenStyle::type, "Lyrics", false, false},
        {LockScreenStyle::bubble, "Bubble", false, false},
        {LockScreenStyle::vinyl, "Vinyl", false, false},
        {LockScreenStyle::poster, "Poster", false, false},
        {LockScreenStyle::minimal, "Minimal", false, false},
        {LockScreenStyle::karaoke, "Karaoke", true, false},
        {LockScreenStyle::visualizer, "Visualizer", false, false},
        {LockScreenStyle::lava, "Lava", false, false},
        {LockScreenStyle::warp, "Warp", true, false},
        {LockScreenStyle::aurora, "Aurora", false, true},
        {LockScreenStyle::waves, "Waves", false, true},
        {LockScreenStyle::contours, "Contours", false, true},
        {LockScreenStyle::orbit, "Orbit", false, true},
        {LockScreenStyle::synthwave, "Synthwave", false, true},
    };
    // Stops the test on a wrong count, since the loop indexes the list up to 14.
    ASSERT_EQ(LockScreenStyles::all().size(), 15);
    for (int i = 0; i < 15; ++i) {
        const auto& row = rows[i];
        const LockScreenStyle style = LockScreenStyles::all()[i];
        EXPECT_EQ(style, row.style) << i;
        EXPECT_EQ(LockScreenStyles::title(style), row.title);
        // True for karaoke and warp alone, the two styles whose words can be out without a reveal.
        EXPECT_EQ(LockStyle::of(style).wordsAlwaysOut, row.alwaysOut) << row.title;
        EXPECT_EQ(LockStyle::of(style).isScene(), row.scene) << row.title;
        // A scene row names the builder of its scene, and only a scene row does.
        EXPECT_EQ(LockStyle::of(style).scene != nullptr, row.scene) << row.title;
        // A blur without a scene would have nothing to act on, so styles that aren't scenes must
        // keep it at 0. A scene may have any value.
        EXPECT_TRUE(row.scene || LockStyle::of(style).sceneBlur == 0) << row.title;
        // The id is the same text that is stored in the defaults, so changing one means changing
        // the other.
        EXPECT_EQ(LockScreenStyles::id(style), enumText(style));
        EXPECT_TRUE(LockScreenStyles::detail(style).endsWith('.')) << row.title;
    }
    // Three details are compared word for word; for the rest the loop only asks for a closing full
    // stop.
    EXPECT_EQ(LockScreenStyles::detail(LockScreenStyle::vinyl),
              "A black record slid out of its sleeve, the cover as its label. It turns while the song plays; pause "
              "and the arm lifts.");
    EXPECT_EQ(LockScreenStyles::detail(LockScreenStyle::minimal),
              "Plain black, the cover and one line saying what's playing. Nothing moves.");
    EXPECT_EQ(LockScreenStyles::detail(LockScreenStyle::synthwave),
              "A low sun behind the cover and a retro grid rolling towards you, pulsing with the beat.");
}

TEST(LockScreenChoices, EachFontIsADesignOfTheSystemFont) {
    // The raw value and the design differ in one name: the font stored as "mono" uses the
    // monospaced design.
    const std::pair<LockScreenFont, FontDesign> rows[] = {{LockScreenFont::standard, FontDesign::standard},
                                                          {LockScreenFont::rounded, FontDesign::rounded},
                                                          {LockScreenFont::serif, FontDesign::serif},
                                                          {LockScreenFont::mono, FontDesign::monospaced}};
    // As with the styles, the count comes first because the loop indexes the list.
    ASSERT_EQ(LockScreenFonts::all().size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(LockScreenFonts::all()[i], rows[i].first);
        EXPECT_EQ(LockScreenFonts::design(rows[i].first), rows[i].second) << enumText(rows[i].first).toStdString();
    }
}
