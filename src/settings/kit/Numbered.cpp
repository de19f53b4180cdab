/*
 * Shows a number beside a wrapping instruction whose bold parts are marked in the text. The
 * constructor splits the instruction into runs once, then uses them twice: joined as plain text
 * for text(), and as escaped HTML for the label.
 */
#include "settings/kit/Numbered.h"

#include "settings/kit/SettingsKit.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

namespace SettingsKit {

Numbered::Numbered(int number, const QString& instruction, QWidget* parent)
    : QWidget(parent), m_number(new QLabel(QString::number(number), this)), m_instruction(new QLabel(this)) {
    setProperty("kind", QStringLiteral("numbered"));
    const QList<Run> pieces = runs(instruction);
    for (const Run& run : pieces) m_text += run.text;

    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(kSpacing);
    m_number->setFont(SettingsKit::font(kNumberPoints, QFont::DemiBold));
    m_number->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_number->setFixedWidth(kNumberWidth);
    m_instruction->setFont(SettingsKit::font(kInstructionPoints));
    m_instruction->setTextFormat(Qt::RichText);
    m_instruction->setText(html(pieces));
    m_instruction->setWordWrap(true);
    // Both labels start at their top: the smaller number moves down by the
    // difference of the two fonts' ascents, so the first lines share one
    // baseline.
    const int drop =
        std::max(0, QFontMetrics(m_instruction->font()).ascent() - QFontMetrics(m_number->font()).ascent());
    // With ascents of 12 and 11 the number moves down by 1; it is never moved up.
    m_number->setContentsMargins(0, drop, 0, 0);
    line->addWidget(m_number, 0, Qt::AlignTop);
    line->addWidget(m_instruction, 1, Qt::AlignTop);
}

// "Press **Add** now" gives "Press " plain, "Add" bold and " now" plain.
QList<Numbered::Run> Numbered::runs(const QString& marked) {
    static const QString kMark = QStringLiteral("**");
    QList<Run> found;
    const auto add = [&found](const QString& text, bool bold) {
        // Dropping empty runs means "****" yields nothing.
        if (!text.isEmpty()) found.append({text, bold});
    };
    qsizetype at = 0;
    while (at < marked.size()) {
        const qsizetype open = marked.indexOf(kMark, at);
        const qsizetype close = open < 0 ? -1 : marked.indexOf(kMark, open + kMark.size());
        // Covers both no mark left and a mark without a partner: the rest, asterisks included,
        // becomes one plain run.
        if (close < 0) {
            add(marked.mid(at), false);
            break;
        }
        add(marked.mid(at, open - at), false);
        add(marked.mid(open + kMark.size(), close - open - kMark.size()), true);
        at = close + kMark.size();
    }
    // Neighbours of the same weight read as one run.
    QList<Run> merged;
    // "**a****b**" is found as two bold runs, since the empty one between them was dropped, and
    // becomes a single bold "ab".
    for (const Run& run : found) {
        if (!merged.isEmpty() && merged.last().bold == run.bold)
            merged.last().text += run.text;
        else
            merged.append(run);
    }
    return merged;
}

QString Numbered::html(const QList<Run>& runs) {
    QString out;
    for (const Run& run : runs) {
        // Escaped before the tags go on, so a "<" in an instruction shows as a character.
        const QString text = run.text.toHtmlEscaped();
        out += run.bold ? QStringLiteral("<b>") + text + QStringLiteral("</b>") : text;
    }
    return out;
}

QString Numbered::text() const { return m_text; }

}  // namespace SettingsKit
