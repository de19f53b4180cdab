/*
 * Chooses font families by design and by the scripts a text contains. A design gives one family,
 * which replaces the family of the measurer's system font while size and weight stay. For a given
 * text, each character's script is mapped to a writing system, and those the font's first family
 * does not list bring another installed family to the front of the family list. The font is passed
 * by value, so the caller's own copy is not changed.
 */
#include "ui/text/FontDesign.h"

#include "ui/text/TextMeasurer.h"

#include <QFontDatabase>
#include <QStringView>

#include <optional>

namespace FontDesigns {

namespace {

// The writing system of a character's script, for the scripts whose letters
// a font may lack; none for the shared ones (digits, punctuation, spaces).
std::optional<QFontDatabase::WritingSystem> writingSystem(char32_t c, bool japanese) {
    using W = QFontDatabase;
    switch (QChar::script(c)) {
    case QChar::Script_Latin: return W::Latin;
    case QChar::Script_Greek: return W::Greek;
    case QChar::Script_Cyrillic: return W::Cyrillic;
    case QChar::Script_Armenian: return W::Armenian;
    case QChar::Script_Hebrew: return W::Hebrew;
    case QChar::Script_Arabic: return W::Arabic;
    case QChar::Script_Syriac: return W::Syriac;
    case QChar::Script_Thaana: return W::Thaana;
    case QChar::Script_Devanagari: return W::Devanagari;
    case QChar::Script_Bengali: return W::Bengali;
    case QChar::Script_Gurmukhi: return W::Gurmukhi;
    case QChar::Script_Gujarati: return W::Gujarati;
    case QChar::Script_Oriya: return W::Oriya;
    case QChar::Script_Tamil: return W::Tamil;
    case QChar::Script_Telugu: return W::Telugu;
    case QChar::Script_Kannada: return W::Kannada;
    case QChar::Script_Malayalam: return W::Malayalam;
    case QChar::Script_Sinhala: return W::Sinhala;
    case QChar::Script_Thai: return W::Thai;
    case QChar::Script_Lao: return W::Lao;
    case QChar::Script_Tibetan: return W::Tibetan;
    case QChar::Script_Myanmar: return W::Myanmar;
    case QChar::Script_Georgian: return W::Georgian;
    case QChar::Script_Khmer: return W::Khmer;
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana: return W::Japanese;
    case QChar::Script_Hangul: return W::Korean;
    // Chinese characters are Japanese too where kana stand beside them.
    case QChar::Script_Han: return japanese ? W::Japanese : W::SimplifiedChinese;
    case QChar::Script_Nko: return W::Nko;
    default: return std::nullopt;
    }
}

}  // namespace

QString family(FontDesign design) {
    switch (design) {
    case FontDesign::serif: return QStringLiteral("DejaVu Serif");
    case FontDesign::monospaced: return QStringLiteral("DejaVu Sans Mono");
    // Both leave the switch for the sans family below, which therefore also answers for a value
    // outside the enum.
    case FontDesign::standard:
    case FontDesign::rounded: break;
    }
    return QStringLiteral("DejaVu Sans");
}

QFont font(FontDesign design, double points, QFont::Weight weight, double dpi) {
    // The measurer settles size, weight and dpi; only the family list is replaced afterwards, so
    // text in every design is scaled by the same rule.
    QFont font = TextMeasurer::systemFont(points, weight, dpi);
    font.setFamilies({family(design)});
    return font;
}

QFont forText(QFont font, const QString& text) {
    const QStringList own = font.families();
    // A font with no family list is judged by its single family name. Only this first family is
    // checked, even when the list holds others.
    const QString first = own.value(0, font.family());
    const QList<QFontDatabase::WritingSystem> has = QFontDatabase::writingSystems(first);
    // The whole text is scanned for kana before any family is chosen, because a Chinese character
    // may stand ahead of the first kana. In "東京タワー" the katakana at the end make 東 count as
    // Japanese; "東京" alone counts as Simplified Chinese.
    bool japanese = false;
    for (const char32_t c : QStringView(text).toUcs4())
        japanese = japanese || QChar::script(c) == QChar::Script_Hiragana || QChar::script(c) == QChar::Script_Katakana;
    QStringList front;
    QList<QFontDatabase::WritingSystem> seen;
    for (const char32_t c : QStringView(text).toUcs4()) {
        const auto system = writingSystem(c, japanese);
        // Each missing writing system is looked up once, however many of its characters the text
        // has; shared characters such as digits ask for nothing.
        if (!system || has.contains(*system) || seen.contains(*system)) continue;
        seen.append(*system);
        const QStringList families = QFontDatabase::families(*system);
        // One family may serve two missing writing systems, and is then listed only once. The
        // order follows the first appearance in the text.
        if (!families.isEmpty() && !front.contains(families.front())) front.append(families.front());
    }
    if (front.isEmpty()) return font;
    // The font's own families stay behind the added ones, so they remain available for characters
    // the added families lack.
    font.setFamilies(front + (own.isEmpty() ? QStringList{first} : own));
    return font;
}

}  // namespace FontDesigns
