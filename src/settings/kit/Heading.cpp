/*
 * Styles a label as a group heading; the text is upper-cased before it is stored, so text()
 * returns capitals too.
 */
#include "settings/kit/Heading.h"

#include "settings/kit/SettingsKit.h"

namespace SettingsKit {

namespace {
constexpr int kHeadingPadding = 6;
}  // namespace

Heading::Heading(const QString& text, QWidget* parent) : QLabel(text.toUpper(), parent) {
    setFont(SettingsKit::font(11, QFont::DemiBold));
    setContentsMargins(0, kHeadingPadding, 0, 0);
    paintSecondary(*this);
}

}  // namespace SettingsKit
