#include "settings/kit/Badge.h"

#include "settings/kit/SettingsKit.h"

namespace SettingsKit {

Badge::Badge(bool flag, const QString& on, const QString& off, QWidget* parent)
    : QLabel(parent), m_on(on), m_off(off), m_base(palette()) {
    setProperty("kind", QStringLiteral("badge"));
    setFont(SettingsKit::font(kPoints, QFont::Medium));
    setTextFormat(Qt::PlainText);
    set(flag);
}

void Badge::set(bool flag) {
    m_flag = flag;
    setText(flag ? m_on : m_off);
    // From the palette it was made with, so the secondary fade is never
    // applied on top of an earlier one.
    QPalette colours = m_base;
    colours.setColor(QPalette::WindowText, flag ? green() : secondary(m_base));
    setPalette(colours);
}

}  // namespace SettingsKit
