/*
 * Paints a symbol over an optional white plate, going through a shared picture store so that a
 * look already drawn can be reused. draw() finds the frame and builds a key from what changes the
 * look; drawFresh() does the painting, in coordinates that start at the frame's own corner.
 */
#include "ui/SymbolButton.h"

#include "ui/Symbols.h"
#include "ui/paint/ContinuousRect.h"
#include "ui/paint/PlacedPictures.h"

#include <cmath>

namespace SymbolButton {

namespace {

void drawFresh(QPainter& painter, const QRectF& frame, const QString& symbol, const QColor& colour,
               double plateOpacity) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (plateOpacity > 0) {
        QColor plate(Qt::white);
        plate.setAlphaF(float(plateOpacity));
        painter.fillPath(ContinuousRect::path(frame, kPlateRadius), plate);
    }
    Symbols::draw(painter, symbol, frame.center(), kSymbolPoints, colour, QFont::DemiBold);
    painter.restore();
}

}  // namespace

QRectF frameIn(const QRectF& button) {
    return QRectF(button.center().x() - kWidth / 2, button.center().y() - kHeight / 2, kWidth, kHeight);
}

void draw(QPainter& painter, const QRectF& button, const QString& symbol, const QColor& colour, double plateOpacity) {
    const QRectF frame = frameIn(button);
    // The band draws the same few buttons on every frame: every tab, both
    // cups, a few colours and phases.
    static PlacedPictures pictures(128);
    // Anything that changes the picture must be in the key. Opacity counts in thousandths, so
    // 0.1234 and 0.1231 both give 123 and share one picture.
    const QString key = symbol + QLatin1Char('/') + QString::number(colour.rgba(), 16) + QLatin1Char('/') +
                        QString::number(std::lround(plateOpacity * 1000));
    pictures.draw(painter, frame.topLeft(), frame.size(), key, [&](QPainter& p) {
        drawFresh(p, QRectF(QPointF(0, 0), frame.size()), symbol, colour, plateOpacity);
    });
}

}  // namespace SymbolButton
