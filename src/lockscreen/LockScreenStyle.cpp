/*
 * Lists the lock screen's choices of style, font and word spread, and reads the chosen one from
 * the user's settings. The two lists are built from the EnumTexts tables, so their order is the
 * order of those tables. Titles and details come from a search of kLockScreenStyleTexts, while a
 * style's id is its raw text from EnumTexts.
 */
#include "lockscreen/LockScreenStyle.h"

#include "base/SettingsKeys.h"

namespace LockScreenStyles {

const QList<LockScreenStyle>& all() {
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid.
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

namespace {

const LockScreenStyleText* textsOf(LockScreenStyle style) {
    for (const auto& row : kLockScreenStyleTexts)
        if (row.style == style) return &row;
    // Reached only by a value that is not one of the enum's cases, since the header's
    // static_assert holds one row to each. title() and detail() turn the null into an empty
    // string.
    return nullptr;
}

}  // namespace

QString title(LockScreenStyle style) {
    const auto* row = textsOf(style);
    return row ? QString::fromUtf8(row->title) : QString();
}

QString detail(LockScreenStyle style) {
    const auto* row = textsOf(style);
    return row ? QString::fromUtf8(row->detail) : QString();
}

QString id(LockScreenStyle style) { return enumText(style); }

}  // namespace LockScreenStyles

namespace LockScreenFonts {

const QList<LockScreenFont>& all() {
    static const QList<LockScreenFont> fonts = [] {
        QList<LockScreenFont> list;
        for (const auto& [font, name] : EnumTexts<LockScreenFont>::names) list.append(font);
        return list;
    }();
    return fonts;
}

LockScreenFont current(const UserDefaults& defaults) {
    return Settings::lockScreenFont.choice(defaults, LockScreenFont::standard);
}

void setCurrent(UserDefaults& defaults, LockScreenFont font) { Settings::lockScreenFont.writeChoice(defaults, font); }

FontDesign design(LockScreenFont font) {
    switch (font) {
    case LockScreenFont::standard: return FontDesign::standard;
    case LockScreenFont::rounded: return FontDesign::rounded;
    case LockScreenFont::serif: return FontDesign::serif;
    case LockScreenFont::mono: return FontDesign::monospaced;
    }
    // The switch has no default, so a compiler can warn when a new font lacks its case. A value
    // outside the enum ends here.
    return FontDesign::standard;
}

}  // namespace LockScreenFonts

namespace LockScreenSpreads {

LockScreenSpread current(const UserDefaults& defaults) {
    return Settings::lockScreenSpread.choice(defaults, LockScreenSpread::everywhere);
}

}  // namespace LockScreenSpreads
