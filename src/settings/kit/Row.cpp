/*
 * Lays out one row: a line with the title and control, and under it an optional note in smaller,
 * faded text. Everything is built in the constructor.
 */
#include "settings/kit/Row.h"

#include "settings/kit/SettingsKit.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace SettingsKit {

namespace {
constexpr int kRowSpacing = 3;
constexpr int kTitleGap = 16;
}  // namespace

Row::Row(const QString& title, QWidget* control, const std::optional<QString>& note, QWidget* parent)
    : QWidget(parent), m_title(new QLabel(title, this)), m_control(control) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kRowSpacing);
    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    m_title->setFont(SettingsKit::font(13));
    line->addWidget(m_title, 0, Qt::AlignVCenter);
    // The fixed gap holds even when the stretch after it has shrunk to nothing; the stretch pushes
    // the control to the trailing edge.
    line->addSpacing(kTitleGap);
    line->addStretch(1);
    if (control) line->addWidget(control, 0, Qt::AlignVCenter);
    column->addLayout(line);
    if (note) {
        m_note = new QLabel(*note, this);
        m_note->setFont(SettingsKit::font(11));
        m_note->setWordWrap(true);
        // Keeps a note containing something like <b> from being taken for rich text.
        m_note->setTextFormat(Qt::PlainText);
        paintSecondary(*m_note);
        column->addWidget(m_note);
    }
}

}  // namespace SettingsKit
