#include "face/views/MirrorView.h"

#include "face/views/FaceIDDial.h"
#include "model/IslandModel.h"
#include "ui/HitRegions.h"
#include "ui/Palette.h"
#include "ui/Symbols.h"
#include "ui/text/TextLine.h"

#include <QFontMetricsF>

MirrorView::MirrorView(IslandModel& model, Clock& clock, Controls controls, QObject* parent)
    : QObject(parent), m_model(model), m_clock(clock), m_controls(std::move(controls)) {
    connect(&m_model, &IslandModel::changed, this, [this] { follow(); });
    follow();
}

// A start still waiting goes with the view; a mirror already running is the
// camera owner's to stop as it goes.
MirrorView::~MirrorView() { m_pendingStart.cancel(); }

void MirrorView::follow() {
    // The hovered island shows content(true); no island shows the tab unhovered.
    const bool shown = m_model.isHovered() && m_model.content(true).kind() == IslandContent::Kind::mirror;
    if (shown == m_shown) return;
    m_shown = shown;
    if (shown) {
        // Started on the next turn, as a task would be, so a tab only passed
        // over on the way to another starts nothing.
        m_pendingStart = m_clock.after(0, [this] {
            m_pendingStart = {};
            if (m_controls.start) m_controls.start();
        });
        return;
    }
    m_pendingStart.cancel();
    m_pendingStart = {};
    if (m_controls.stop) m_controls.stop();
}

QRectF MirrorView::circle(const QRectF& slot) {
    const QPointF c = slot.center();
    return QRectF(c.x() - kCircle / 2, c.y() - kCircle / 2, kCircle, kCircle);
}

std::pair<QString, QString> MirrorView::status(bool cameraAvailable) {
    if (!cameraAvailable) return {QStringLiteral("camera.slash"), QStringLiteral("No camera with the lid closed")};
    return {QStringLiteral("camera"), QStringLiteral("Starting the camera…")};
}

void MirrorView::paint(QPainter& painter, const QRectF& slot, const std::optional<QImage>& preview,
                       bool cameraAvailable, HitRegions* hits) {
    const QRectF round = circle(slot);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (preview && !preview->isNull()) {
        FaceIDDial::paintMirrored(painter, *preview, round);
    } else {
        // The symbol above its text, 6 points apart, the pair centred in the
        // circle and kept 12 points off its sides.
        const auto [symbol, text] = status(cameraAvailable);
        const QColor ink = Palette::withOpacity(Palette::text(), kStatusOpacity);
        const QFont font = TextLine::font(painter, kTextPoints, QFont::Normal);
        const double lineHeight = TextLine::height(painter, font);
        const double width = round.width() - 2 * kSideInset;
        const QStringList lines = TextLine::wrapped(text, QFontMetricsF(font, painter.device()), width);
        const double symbolSide = Symbols::side(kSymbolPoints);
        const double height = symbolSide + kLineGap + lineHeight * double(lines.size());
        double y = round.center().y() - height / 2;
        Symbols::draw(painter, symbol, QPointF(round.center().x(), y + symbolSide / 2), kSymbolPoints, ink);
        y += symbolSide + kLineGap;
        for (const QString& line : lines) {
            TextLine::draw(painter, QRectF(round.left() + kSideInset, y, width, lineHeight), line, font, ink);
            y += lineHeight;
        }
    }
    // The outline lies inside the circle's edge.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Palette::withOpacity(Qt::white, kOutlineOpacity), 1));
    painter.drawEllipse(round.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.restore();
    if (hits) hits->add({QStringLiteral("mirror.circle"), round, {}, {}});
}
