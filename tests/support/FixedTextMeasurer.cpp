#include "support/FixedTextMeasurer.h"

FixedTextMeasurer::FixedTextMeasurer(double perPoint)
    : m_perPoint(perPoint), m_previous(TextMeasurer::install(this)) {}

FixedTextMeasurer::~FixedTextMeasurer() { TextMeasurer::install(m_previous); }

double FixedTextMeasurer::width(const QString& text, const QFont& font) const {
    m_calls.append(Call{text, font.pointSizeF(), int(font.weight())});
    if (const auto it = m_widths.constFind(text); it != m_widths.constEnd()) return *it;
    return double(text.size()) * m_perPoint * font.pointSizeF();
}
