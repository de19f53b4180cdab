#include "ui/SymbolButton.h"

#include "ui/ContinuousRect.h"
#include "ui/Symbols.h"

#include <QHash>
#include <QImage>
#include <QPaintDevice>

#include <cmath>

namespace SymbolButton {

namespace {

// A button's picture depends on nothing but these, so it is drawn once and
// then copied: the band draws the same few buttons on every frame.
struct Look {
    QString symbol;
    QRgb colour;
    int plate;   // opacity in 1/1000
    int scale;   // device pixels per point, in 1/100
    int phaseX;  // where the frame starts inside a device pixel, in 1/kPhases
    int phaseY;

    bool operator==(const Look&) const = default;
};

size_t qHash(const Look& look, size_t seed = 0) {
    return qHashMulti(seed, look.symbol, look.colour, look.plate, look.scale, look.phaseX, look.phaseY);
}

// Fine enough that a copy lands within an eighth of a pixel of a fresh drawing.
constexpr int kPhases = 8;
// Every tab, both cups, a few colours and phases; a cache this full is
// emptied rather than grown without bound.
constexpr qsizetype kMostLooks = 128;
// Room around the frame for the symbol's antialiased edges and strokes.
constexpr int kBleed = 2;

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

QHash<Look, QImage>& pictures() {
    static QHash<Look, QImage> cache;
    return cache;
}

}  // namespace

QRectF frameIn(const QRectF& button) {
    return QRectF(button.center().x() - kWidth / 2, button.center().y() - kHeight / 2, kWidth, kHeight);
}

void draw(QPainter& painter, const QRectF& button, const QString& symbol, const QColor& colour, double plateOpacity) {
    const QRectF frame = frameIn(button);
    const QTransform& transform = painter.worldTransform();
    // Copies are made for plain moves only (the island's frames); anything
    // scaled or turned is drawn afresh.
    if (!transform.isIdentity() && transform.type() != QTransform::TxTranslate)
        return drawFresh(painter, frame, symbol, colour, plateOpacity);

    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPointF at = transform.map(frame.topLeft()) * dpr;  // the frame's corner in device pixels
    // Split into whole pixels and a phase; a phase that rounds up to a whole
    // pixel is the next pixel's phase 0.
    const auto split = [](double v, int& phase) {
        double whole = std::floor(v);
        phase = int(std::lround((v - whole) * kPhases));
        if (phase == kPhases) {
            whole += 1;
            phase = 0;
        }
        return whole;
    };
    int phaseX = 0;
    int phaseY = 0;
    const QPointF whole(split(at.x(), phaseX), split(at.y(), phaseY));
    const Look look{symbol, colour.rgba(), int(std::lround(plateOpacity * 1000)), int(std::lround(dpr * 100)),
                    phaseX, phaseY};

    auto& cache = pictures();
    auto it = cache.constFind(look);
    if (it == cache.constEnd()) {
        if (cache.size() >= kMostLooks) cache.clear();
        const QSize pixels(int(std::ceil(kWidth * dpr)) + 2 * kBleed + 1,
                           int(std::ceil(kHeight * dpr)) + 2 * kBleed + 1);
        QImage picture(pixels, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        {
            QPainter p(&picture);
            p.translate(kBleed + double(phaseX) / kPhases, kBleed + double(phaseY) / kPhases);
            p.scale(dpr, dpr);
            drawFresh(p, QRectF(0, 0, kWidth, kHeight), symbol, colour, plateOpacity);
        }
        picture.setDevicePixelRatio(dpr);
        it = cache.insert(look, picture);
    }
    // Laid on whole device pixels, as it was drawn.
    painter.save();
    painter.resetTransform();
    painter.drawImage(QPointF(whole.x() / dpr - kBleed / dpr, whole.y() / dpr - kBleed / dpr), *it);
    painter.restore();
}

}  // namespace SymbolButton
