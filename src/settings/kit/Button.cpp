/*
 * Sizes a push button from its title and a small table of font size, height and padding, fixed in
 * both directions so layouts neither stretch nor squeeze it.
 */
#include "settings/kit/Button.h"

#include "settings/kit/SettingsKit.h"

#include <QFontMetrics>

#include <algorithm>

namespace SettingsKit {

namespace {

struct Metrics {
    double points;
    int height;
    int padding;
};

constexpr Metrics metricsOf(Button::Size size) {
    switch (size) {
    case Button::Size::regular: return {13, 24, 14};
    case Button::Size::small: return {11, 20, 10};
    case Button::Size::mini: return {9, 16, 7};
    }
    return {11, 20, 10};
}

}  // namespace

Button::Button(const QString& title, Size size, QWidget* parent) : QPushButton(title, parent), m_size(size) {
    setFont(SettingsKit::font(metricsOf(size).points));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Keeps Return in a dialog from pressing the button just because it has the focus.
    setAutoDefault(false);
}

double Button::points(Size size) { return metricsOf(size).points; }

int Button::padding(Size size) { return metricsOf(size).padding; }

// At the small size, a title 40 wide gives 60; a font 18 high raises the height from 20 to 22.
QSize Button::sizeHint() const {
    const Metrics metrics = metricsOf(m_size);
    const QFontMetrics fm(font());
    // At least as tall as the text, however the system font is set.
    return {fm.horizontalAdvance(text()) + 2 * metrics.padding, std::max(metrics.height, fm.height() + 4)};
}

QSize Button::minimumSizeHint() const { return sizeHint(); }

}  // namespace SettingsKit
