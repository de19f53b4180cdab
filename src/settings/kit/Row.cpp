#include "settings/kit/Row.h"

#include "settings/kit/SettingsKit.h"
#include "settings/kit/TitleLine.h"

#include <QVBoxLayout>

namespace SettingsKit {

namespace {
constexpr int kRowSpacing = 3;
}  // namespace

Row::Row(const QString& title, QWidget* control, const std::optional<QString>& note, QWidget* parent)
    : QWidget(parent), m_title(new QLabel(title, this)), m_control(control) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kRowSpacing);
    m_title->setFont(SettingsKit::font(13));
    column->addLayout(new TitleLine(m_title, control));
    if (note) {
        m_note = new QLabel(*note, this);
        m_note->setFont(SettingsKit::font(11));
        m_note->setWordWrap(true);
        m_note->setTextFormat(Qt::PlainText);
        paintSecondary(*m_note);
        column->addWidget(m_note);
    }
}

}  // namespace SettingsKit
