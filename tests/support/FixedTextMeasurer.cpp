#include "support/FixedTextMeasurer.h"
#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace {
// The font's size in the island's layout points (fonts are scaled for the
// screen's resolution), rounded to undo the scaling's floating-point noise.
double layoutPoints(const QFont& font) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen && screen->logicalDotsPerInchY() > 0 ? screen->logicalDotsPerInchY() : 72;
    return std::round(font.pointSizeF() * dpi / 72.0 * 1000.0) / 1000.0;
}
}  // namespace

FixedTextMeasurer::FixedTextMeasurer(double perPoint) : m_perPoint(perPoint), m_previous(TextMeasurer::install(this)) {}

FixedTextMeasurer::~FixedTextMeasurer() { TextMeasurer::install(m_previous); }

double FixedTextMeasurer::width(const QString& text, const QFont& font) const {
    m_calls.append(Call{text, layoutPoints(font), int(font.weight())});
    if (const auto it = m_widths.constFind(text); it != m_widths.constEnd()) return *it;
    return double(text.size()) * m_perPoint * layoutPoints(font);
}
