/*
 * Paints one of two symbols, chosen with its colour by a single flag, at the centre of a fixed
 * square.
 */
#include "settings/kit/DoneMark.h"

#include "settings/kit/SettingsKit.h"
#include "ui/Symbols.h"

#include <QPainter>

#include <cmath>

namespace SettingsKit {

DoneMark::DoneMark(double points, QWidget* parent) : QWidget(parent), m_points(points) {
    // Rounded up, so a symbol with a fractional side still fits in whole pixels.
    const int side = int(std::ceil(Symbols::side(points)));
    setFixedSize(side, side);
}

void DoneMark::setDone(bool done) {
    m_done = done;
    // Both symbols share one square, so a repaint is enough.
    update();
}

QString DoneMark::symbol() const { return m_done ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"); }

void DoneMark::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    Symbols::draw(painter, symbol(), QRectF(rect()).center(), m_points, m_done ? green() : secondary(palette()));
}

}  // namespace SettingsKit
