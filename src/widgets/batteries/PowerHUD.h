#pragma once

#include "model/widgets/PowerReading.h"

#include <QColor>
#include <QPainter>
#include <QRectF>

class CardRegistry;

// The charging card: a battery drawn at the reading's charge (with a bolt
// while charging), then "80%  ·  Charging" and, when the system has an
// estimate, the time to full or left beneath it.
class PowerHUD {
public:
    explicit PowerHUD(PowerReading reading) : m_reading(reading) {}

    // Registers the card's painter for the power content.
    static void addTo(CardRegistry& cards);

    // Fills `slot` (the card's inner area) with the card.
    void paint(QPainter& painter, const QRectF& slot) const;

    // The battery's colour: green while charging, red at 15 % or less, else dimmed text.
    static QColor symbolColour(const PowerReading& reading);
    // "80%  ·  Charging": the percentage, two blanks, a middle dot, two blanks, the state word.
    static QString headline(const PowerReading& reading);

    static constexpr double kPadding = 18;
    static constexpr double kSymbolWidth = 32;
    static constexpr double kSpacing = 12;

private:
    void battery(QPainter& painter, QPointF centre) const;

    PowerReading m_reading;
};
