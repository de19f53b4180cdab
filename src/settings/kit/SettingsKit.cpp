/*
 * Supplies the fonts, colours and binding wrapper that the settings controls share.
 */
#include "settings/kit/SettingsKit.h"

#include "settings/SettingsState.h"
#include "ui/text/TextMeasurer.h"

#include <QWidget>

namespace SettingsKit {

namespace {
constexpr double kSecondaryOpacity = 0.55;
}  // namespace

QFont font(double points, QFont::Weight weight) { return TextMeasurer::systemFont(points, weight); }

QColor secondary(const QPalette& palette) {
    QColor colour = palette.color(QPalette::WindowText);
    // Scales the palette's own alpha: text at 0.8 comes out at 0.8 * 0.55 = 0.44.
    colour.setAlphaF(float(colour.alphaF() * kSecondaryOpacity));
    return colour;
}

QColor green() { return QColor::fromRgb(52, 199, 89); }

QColor orange() { return QColor::fromRgb(255, 149, 0); }

// Meant to run once per widget: it reads back the colour it set, so a second call fades the text
// again.
void paintSecondary(QWidget& widget) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, secondary(palette));
    widget.setPalette(palette);
}

Binding redraws(Binding binding, SettingsState& state) {
    // The state is held by reference and must outlive the returned binding. The value is set
    // first, so whoever reacts to announce() reads the new one.
    return {binding.get, [set = std::move(binding.set), &state](bool on) {
                if (set) set(on);
                state.announce();
            }};
}

}  // namespace SettingsKit
