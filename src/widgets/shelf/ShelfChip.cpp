/*
 * Draws one chip and works out its measures. The paint method asks the thumbnail cache to load the
 * file's preview, draws whatever picture can be had at that moment, lays the remove circle over it
 * and the name under it, and finally records the hit areas. Text is measured through the painter,
 * so the height and the cut name hold for the device that painter draws on.
 */
#include "widgets/shelf/ShelfChip.h"

#include "platform/files/FileWorkspace.h"
#include "ui/HitRegions.h"
#include "ui/Palette.h"
#include "ui/Symbols.h"
#include "ui/text/DrawnTexts.h"
#include "ui/text/TextLine.h"
#include "widgets/shelf/Thumbnails.h"

#include <QFontMetricsF>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr double kChipNameGap = 4;
constexpr double kChipNamePoints = 9;
constexpr double kChipRemovePoints = 7;
constexpr double kChipRemovePadding = 3;
constexpr double kChipRemoveOffset = 3;

// `size` grown or shrunk to fit `box`, keeping its shape, centred in it.
QRectF fittedInSquare(QSizeF size, const QRectF& box) {
    // An empty size has no shape to keep, so the whole box is taken. Otherwise an 80 × 40 picture
    // in a 40-point square becomes 40 × 20, with 10 points free above and below.
    if (size.isEmpty()) return box;
    const QSizeF scaled = size.scaled(box.size(), Qt::KeepAspectRatio);
    return {box.center().x() - scaled.width() / 2, box.center().y() - scaled.height() / 2, scaled.width(),
            scaled.height()};
}

}  // namespace

double ShelfChip::height(const QPainter& painter) {
    return kPreview + kChipNameGap + TextLine::height(painter, TextLine::font(painter, kChipNamePoints, QFont::Normal));
}

// The symbol's side at 7 points with 3 points of padding on both sides, so 6 more than the bare
// symbol.
double ShelfChip::removeSide() { return Symbols::side(kChipRemovePoints) + 2 * kChipRemovePadding; }

QString ShelfChip::middleElided(const QPainter& painter, const QString& name, const QFont& font, double width) {
    return QFontMetricsF(font, painter.device()).elidedText(name, Qt::ElideMiddle, width);
}

void ShelfChip::paint(QPainter& painter, QPointF at, int index, std::function<void()> remove, HitRegions* hits) const {
    m_thumbnails.load(m_item.url, kPreview);
    // The 40-point square is centred in the 62-point width, which leaves 11 points on either side.
    const QRectF square(at.x() + (kWidth - kPreview) / 2, at.y(), kPreview, kPreview);
    preview(painter, square);

    const double side = removeSide();
    // The circle hangs 3 points out past the square's right and top edges.
    const QRectF button(square.right() - side + kChipRemoveOffset, square.top() - kChipRemoveOffset, side, side);
    QPainterPath circle;
    circle.addEllipse(button);
    painter.fillPath(circle, QColor::fromRgbF(0.28f, 0.28f, 0.28f));
    Symbols::draw(painter, QStringLiteral("xmark"), button.center(), kChipRemovePoints, Qt::white, QFont::Bold);

    // The name as plain text: a file may be called anything.
    const QFont font = TextLine::font(painter, kChipNamePoints, QFont::Normal);
    const QRectF line(at.x(), square.bottom() + kChipNameGap, kWidth, TextLine::height(painter, font));
    const QString name = m_item.url.fileName();
    const QString shown = middleElided(painter, name, font, line.width());
    const QColor colour = Palette::withOpacity(Palette::text(), 0.8);
    painter.save();
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(line, int(Qt::AlignHCenter | Qt::AlignVCenter) | Qt::TextSingleLine, shown);
    // Both texts are passed on, as a long name is drawn cut but noted whole.
    DrawnTexts::note(painter, line, shown, name, font, colour);
    painter.restore();

    if (!hits) return;
    // The closure runs on a later press, when this chip may be gone (ShelfView paints with a
    // temporary one), so it holds the workspace's address and a copy of the URL instead of this.
    FileWorkspace* files = &m_files;
    const QUrl url = m_item.url;
    hits->add({QStringLiteral("shelf.chip.%1").arg(index), QRectF(at, QSizeF(kWidth, height(painter))), name,
               [files, url] { files->dragOut(url); }});
    hits->add({QStringLiteral("shelf.remove.%1").arg(index), button, {}, std::move(remove)});
}

// Takes the first picture to be had. The cache is asked again at each paint, so a preview that
// arrives later replaces the icon.
void ShelfChip::preview(QPainter& painter, const QRectF& square) const {
    const QImage cached = m_thumbnails.image(m_item.url);
    if (!cached.isNull()) {
        painter.drawImage(fittedInSquare(cached.deviceIndependentSize(), square), cached);
        return;
    }
    // The icon is asked for in device pixels, rounded up: 40 points at a scale of 1.5 make 60
    // pixels. Without a device the scale counts as 1.
    const double scale = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QImage icon = m_files.icon(m_item.url.toLocalFile(), int(std::ceil(kPreview * scale)));
    if (!icon.isNull()) {
        painter.drawImage(fittedInSquare(QSizeF(icon.size()), square), icon);
        return;
    }
    // Dividing by the side of a one-point symbol gives the point size for a page 32 points wide,
    // taking the side to grow in step with the size.
    Symbols::draw(painter, QStringLiteral("doc"), square.center(), kPreview * 0.8 / Symbols::side(1),
                  Palette::withOpacity(Palette::text(), 0.7));
}
