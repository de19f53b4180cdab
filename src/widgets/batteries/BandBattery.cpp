/*
 * Draws a small battery label, a symbol and a percentage, at the right end of the band. A
 * BandBattery holds only references, so a fresh one is built for each width query and each paint;
 * both go through label(), which picks between the model's headphone reading and the Mac's cached
 * one. In addTo, a change of the Mac's reading asks the cards to redraw, and a change of the model
 * switches the Mac's tick on or off.
 */
#include "widgets/batteries/BandBattery.h"

#include "model/CardRegistry.h"
#include "model/IslandModel.h"
#include "ui/Palette.h"
#include "ui/Symbols.h"
#include "ui/text/TextLine.h"
#include "ui/text/TextMeasurer.h"
#include "widgets/batteries/MacBattery.h"

#include <QFontMetricsF>

#include <algorithm>

namespace {

QString bandNumberText(int percent) { return QString::number(percent) + QLatin1Char('%'); }

QFont bandNumberFont() { return TextMeasurer::systemFont(BandBattery::kPoints, QFont::Medium); }

// The band is on screen while an island is hovered over a tabbed section.
bool bandOnScreen(const IslandModel& model) { return model.isHovered() && model.content(true).isTabContent(); }

}  // namespace

void BandBattery::addTo(CardRegistry& cards, IslandModel& model, MacBattery& mac) {
    // Both callbacks keep references to the model and the Mac's battery, so these must outlive the
    // registered control.
    cards.addBandControl([&model, &mac] { return BandBattery(model, mac).width(); },
                         [&model, &mac](QPainter& painter, const QRectF& rect, HitRegions*) {
                             BandBattery(model, mac).paint(painter, rect);
                         });
    // With the lifetime object as context, Qt drops the connection when that object is destroyed.
    QObject::connect(&mac, &MacBattery::changed, cards.lifetime(), [&cards] { cards.redraw(); });
    // Only the hover and what is shown matter here; the test is cheap, and a
    // tick already running is left alone.
    QObject::connect(&model, &IslandModel::changed, &mac, [&model, &mac] { mac.setTicking(bandOnScreen(model)); });
    // The signal tells only of later changes, so the state at registration is applied once here.
    mac.setTicking(bandOnScreen(model));
}

std::optional<BandBattery::Label> BandBattery::choose(const std::optional<BatteryReading>& headphones,
                                                      const std::optional<PowerReading>& mac) {
    if (headphones) {
        // The tests ask whether there is a level, not whether it is above zero, so 0 % is still
        // shown.
        const auto level = headphones->lowest() ? headphones->lowest() : headphones->caseLevel;
        if (level) return Label{headphones->symbol(), *level};
    }
    // Also reached with headphones whose reading has no level at all.
    if (!mac) return std::nullopt;
    return Label{macSymbol(*mac), mac->percent()};
}

QString BandBattery::macSymbol(const PowerReading& reading) {
    if (reading.isPlugged) return QStringLiteral("battery.100percent.bolt");
    const int level = reading.percent();
    // The limits lie halfway between the symbols' steps, at 12.5, 37.5 and so on: 37 gives the 25
    // symbol, 38 the 50 one.
    if (level < 13) return QStringLiteral("battery.0percent");
    if (level < 38) return QStringLiteral("battery.25percent");
    if (level < 63) return QStringLiteral("battery.50percent");
    if (level < 88) return QStringLiteral("battery.75percent");
    return QStringLiteral("battery.100percent");
}

QColor BandBattery::colour(int percent) {
    return isLow(percent) ? Palette::failure() : Palette::withOpacity(Palette::text(), 0.6);
}

std::optional<BandBattery::Label> BandBattery::label() const { return choose(m_model.battery(), m_mac.reading()); }

double BandBattery::width(const Label& label) {
    return Symbols::side(kPoints) + kSpacing +
           TextMeasurer::current().width(bandNumberText(label.percent), bandNumberFont());
}

double BandBattery::width() const {
    const auto shown = label();
    return shown ? width(*shown) : 0;
}

void BandBattery::paint(QPainter& painter, const QRectF& rect) const {
    const auto shown = label();
    if (!shown) return;
    const QColor ink = colour(shown->percent);
    const double side = Symbols::side(kPoints);
    // Uses the same measured width that was reported to the band, so the label's left edge falls
    // where the reserved space begins.
    const double left = rect.right() - width(*shown);
    Symbols::draw(painter, shown->symbol, QPointF(left + side / 2, rect.center().y()), kPoints, ink, QFont::Medium);
    const QFont font = TextLine::font(painter, kPoints, QFont::Medium);
    const QString text = bandNumberText(shown->percent);
    const double textLeft = left + side + kSpacing;
    // At its ideal size: never cut short, whatever the device's fonts say.
    const double textWidth =
        std::max(rect.right() - textLeft, QFontMetricsF(font, painter.device()).horizontalAdvance(text));
    TextLine::draw(painter, QRectF(textLeft, rect.top(), textWidth + 1, rect.height()), text, font, ink, Qt::AlignLeft);
}
