/*
 * Paints a small on/off switch and leaves clicks, keys and the checked state to QAbstractButton.
 * Each paint reads the state afresh, so the knob jumps from one end to the other without
 * animation.
 */
#include "settings/kit/Switch.h"

#include "settings/kit/SettingsKit.h"

#include <QPainter>
#include <QPainterPath>

namespace SettingsKit {

namespace {
// The switch in the small control size.
constexpr QSize kSwitchSize{30, 17};
}  // namespace

Switch::Switch(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    // Reached with Tab only: a click does not take the keyboard focus.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize Switch::sizeHint() const { return kSwitchSize; }

void Switch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Centres the track in a taller widget: a height of 21 puts its top at (21 - 17) / 2 = 2.
    const QRectF track =
        QRectF(QPointF(0, 0), QSizeF(kSwitchSize)).translated(0, (height() - kSwitchSize.height()) / 2.0);
    const double radius = track.height() / 2;
    QColor fill = isChecked() ? palette().color(QPalette::Highlight) : palette().color(QPalette::Mid);
    if (!isEnabled()) fill.setAlphaF(0.4F);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(track, radius, radius);
    // The knob is 17 - 3 = 14 across with a margin of 1.5, so x is 1.5 when off and 30 - 1.5 - 14
    // = 14.5 when on.
    const double knob = track.height() - 3;
    const double x = isChecked() ? track.right() - 1.5 - knob : track.left() + 1.5;
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(x, track.top() + 1.5, knob, knob));
}

}  // namespace SettingsKit
