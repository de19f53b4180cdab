/*
 * Puts the shelf card and the drop prompt in the card registry and draws the card from the content
 * handed to each paint. The header is drawn first, because its height decides where the row of
 * chips starts. The view keeps no shelf state of its own: presses go to the control named in the
 * content. When the thumbnail cache reports a change the cards are redrawn, which is how a late
 * preview gets onto its chip.
 */
#include "widgets/shelf/ShelfView.h"

#include "model/CardRegistry.h"
#include "model/widgets/ShelfControl.h"
#include "ui/HitRegions.h"
#include "ui/Palette.h"
#include "ui/Symbols.h"
#include "ui/paint/ContinuousRect.h"
#include "ui/text/TextLine.h"
#include "ui/text/TextMeasurer.h"
#include "widgets/shelf/ShelfChip.h"
#include "widgets/shelf/ShelfDropView.h"
#include "widgets/shelf/Thumbnails.h"

#include <algorithm>
#include <memory>

namespace {

constexpr double kShelfStackSpacing = 8;
constexpr double kShelfHeaderSpacing = 6;
constexpr double kShelfChipSpacing = 10;

QColor shelfText(double opacity) { return Palette::withOpacity(Palette::text(), opacity); }

}  // namespace

void ShelfView::addTo(CardRegistry& cards, Services services) {
    // The view keeps only a reference to this cache, so the cache has to live as long as the
    // painter registered below.
    auto* thumbnails = new Thumbnails(services.generator, services.clock, {}, cards.lifetime());
    auto view = std::make_shared<ShelfView>(*thumbnails, services.files);
    // The closure's copy of the shared pointer keeps the view alive after this function returns.
    cards.add<IslandContent::Shelf>([view](QPainter& painter, const IslandContent::Shelf& content, const QRectF& slot,
                                           double, HitRegions* hits) { view->paint(painter, content, slot, hits); });
    cards.add<IslandContent::Dropping>([](QPainter& painter, const IslandContent::Dropping& content, const QRectF& slot,
                                          double, HitRegions*) { ShelfDropView::paint(painter, content, slot); });
    // The lifetime object is the connection's context: once it is destroyed the lambda, which
    // holds the registry by reference, is no longer called.
    QObject::connect(thumbnails, &Thumbnails::changed, cards.lifetime(), [&cards] { cards.redraw(); });
}

QString ShelfView::title(qsizetype count) {
    if (count == 0) return QStringLiteral("Shelf");
    if (count == 1) return QStringLiteral("1 file");
    return QStringLiteral("%1 files").arg(count);
}

void ShelfView::paint(QPainter& painter, const IslandContent::Shelf& content, const QRectF& slot, HitRegions* hits) {
    const QRectF area = slot.adjusted(kPadding, 0, -kPadding, 0);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The row hangs below the header's real height, so it moves down when the taller "Clear"
    // button is there.
    const double rowTop = area.top() + header(painter, content, area, hits) + kShelfStackSpacing;

    if (content.items.isEmpty()) {
        const QFont font = TextLine::font(painter, 11, QFont::Normal);
        TextLine::draw(painter, QRectF(area.left(), rowTop, area.width(), TextLine::height(painter, font)),
                       QStringLiteral("Drag a file onto the notch to keep it here"), font, shelfText(0.45),
                       Qt::AlignLeft);
        painter.restore();
        return;
    }

    ShelfControl* control = content.control;
    double x = area.left();
    // With six files four chips are drawn and the text after them reads "+2".
    const qsizetype shown = std::min<qsizetype>(content.items.size(), kChips);
    for (qsizetype i = 0; i < shown; ++i) {
        const ShelfItem& item = content.items[i];
        // The button's closure runs on a later press, so it copies the item and the control's
        // pointer and does not refer to the content, which may be gone by then.
        ShelfChip(item, m_thumbnails, m_files)
            .paint(
                painter, QPointF(x, rowTop), int(i),
                [control, item] {
                    if (control) control->remove(item);
                },
                hits);
        // A step of 72 points: after four chips x stands 288 points right of the area's left edge,
        // where the "+" text begins.
        x += ShelfChip::kWidth + kShelfChipSpacing;
    }
    if (content.items.size() > kChips) {
        // Centred beside the chips, as the row centres its members.
        const QRectF more(x, rowTop + (ShelfChip::height(painter) - 40) / 2, 34, 40);
        TextLine::draw(painter, more, QStringLiteral("+%1").arg(content.items.size() - kChips),
                       TextLine::font(painter, 11, QFont::DemiBold), shelfText(0.55));
    }
    painter.restore();
}

double ShelfView::header(QPainter& painter, const IslandContent::Shelf& content, const QRectF& area, HitRegions* hits) {
    const QFont titleFont = TextLine::font(painter, 11, QFont::DemiBold);
    const QFont clearFont = TextLine::font(painter, 10, QFont::Medium);
    const bool clearable = !content.items.isEmpty();
    // The label's height with 4 points of padding above and below; the width further down gets 8
    // on either side.
    const double clearHeight = TextLine::height(painter, clearFont) + 8;
    // The tallest member sets the height. The button counts only when it is drawn, so an empty
    // shelf can have a lower header.
    const double height =
        std::max({Symbols::side(10), TextLine::height(painter, titleFont), clearable ? clearHeight : 0.0});
    // Symbol, title and button are all centred on this line, whatever their own heights.
    const double middle = area.top() + height / 2;
    const QColor colour = shelfText(0.75);

    Symbols::draw(painter, QStringLiteral("tray.full.fill"), QPointF(area.left() + Symbols::side(10) / 2, middle), 10,
                  colour, QFont::DemiBold);
    const double titleLeft = area.left() + Symbols::side(10) + kShelfHeaderSpacing;
    const QString heading = title(content.items.size());
    const double titleHeight = TextLine::height(painter, titleFont);
    // Without the button the title may run to the area's right edge; with it, the title ends 6
    // points before the button.
    double titleRight = area.right();

    if (clearable) {
        const QString label = QStringLiteral("Clear");
        const double width = TextMeasurer::current().width(label, clearFont) + 16;
        const QRectF button(area.right() - width, middle - clearHeight / 2, width, clearHeight);
        titleRight = button.left() - kShelfHeaderSpacing;
        // A corner radius of half the height rounds the ends into a capsule.
        painter.fillPath(ContinuousRect::path(button, clearHeight / 2), Palette::withOpacity(Qt::white, 0.14));
        TextLine::draw(painter, button, label, clearFont, colour);
        ShelfControl* control = content.control;
        // The button is drawn in either case, but it can be pressed only when hit regions are
        // being recorded.
        if (hits)
            hits->add({QStringLiteral("shelf.clear"), button, {}, [control] {
                           if (control) control->clearShelf();
                       }});
    }
    // The title takes the room the spacer would leave it.
    TextLine::draw(painter, QRectF(titleLeft, middle - titleHeight / 2, titleRight - titleLeft, titleHeight), heading,
                   titleFont, colour, Qt::AlignLeft);
    return height;
}
