#include "ui/SymbolButton.h"

#include "ui/ContinuousRect.h"
#include "ui/Symbols.h"

namespace SymbolButton {

QRectF frameIn(const QRectF& button) {
    return QRectF(button.center().x() - kWidth / 2, button.center().y() - kHeight / 2, kWidth, kHeight);
}

void draw(QPainter& painter, const QRectF& button, const QString& symbol, const QColor& colour, double plateOpacity) {
    const QRectF frame = frameIn(button);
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

}  // namespace SymbolButton
