#include "ui/AppIcon.h"

#include "ui/Symbols.h"
#include "ui/paint/ContinuousRect.h"

#include <QIconEngine>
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

namespace {

// Every size painted at once, as the desktops' icon lists hold them.
QIcon paintedAtEverySize() {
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

// Painting the sizes costs a few milliseconds that a start would spend before
// its first frame, although nothing shows the icon then: it is painted when
// first asked for, and then answers exactly as the painted icon does.
class PaintedWhenAsked final : public QIconEngine {
public:
    PaintedWhenAsked() = default;

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        painted().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    // One device pixel to one pixel: the icon that asks has already scaled the size.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return painted().pixmap(size, 1.0, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return pixmap(size, mode, state).size();
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return painted().availableSizes(mode, state);
    }
    bool isNull() override { return false; }
    QIconEngine* clone() const override { return new PaintedWhenAsked(*this); }

private:
    PaintedWhenAsked(const PaintedWhenAsked&) = default;

    const QIcon& painted() {
        if (m_painted.isNull()) m_painted = paintedAtEverySize();
        return m_painted;
    }

    QIcon m_painted;
};

}  // namespace

QIcon icon() { return QIcon(new PaintedWhenAsked); }

}  // namespace AppIcon
