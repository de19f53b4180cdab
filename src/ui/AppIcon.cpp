#include "ui/AppIcon.h"

#include "ui/Symbols.h"
#include "ui/paint/ContinuousRect.h"

#include <QImage>
#include <QLinearGradient>
#include <QPixmap>

namespace AppIcon {

void paint(QPainter& painter, const QRectF& square) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = square.width();
    QLinearGradient ground(square.topLeft(), square.bottomLeft());
    ground.setColorAt(0, QColor(58, 58, 64));
    ground.setColorAt(1, QColor(24, 24, 28));
    painter.fillPath(ContinuousRect::path(square, side * 0.225), ground);
    Symbols::draw(painter, QStringLiteral("faceid"), square.center(), side * 0.5, Qt::white);
    painter.restore();
}

QIcon icon() {
    QIcon icon;
    for (const int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paint(painter, QRectF(0, 0, side, side));
        painter.end();
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

}  // namespace AppIcon
