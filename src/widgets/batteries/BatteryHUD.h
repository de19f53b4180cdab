#pragma once

#include "model/widgets/BatteryReading.h"
#include "widgets/batteries/BatteryPip.h"

#include <QList>
#include <QPainter>
#include <QRectF>

class CardRegistry;

// The headphones' battery card: the device's symbol, its name and a pip per
// level known ("L", "R", "C"; one unlabelled pip for a single-level device),
// or "Connected" for wired headphones, which report no level.
class BatteryHUD {
public:
    explicit BatteryHUD(BatteryReading reading) : m_reading(std::move(reading)) {}

    // Registers the card's painter for the battery content.
    static void addTo(CardRegistry& cards);

    // The pips in their order: left, right, case.
    static QList<BatteryPip> pips(const BatteryReading& reading);
    // A reading without any level: wired headphones.
    static bool isWired(const BatteryReading& reading);

    // Fills `slot` (the card's inner area) with the card.
    void paint(QPainter& painter, const QRectF& slot) const;

    static constexpr double kPadding = 18;
    static constexpr double kSpacing = 14;
    static constexpr double kSymbolPoints = 26;
    static constexpr double kSymbolWidth = 34;
    static constexpr double kLineSpacing = 6;
    static constexpr double kPipSpacing = 12;

private:
    BatteryReading m_reading;
};
