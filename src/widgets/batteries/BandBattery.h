#pragma once

#include "model/widgets/BatteryReading.h"
#include "model/widgets/PowerReading.h"

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <QString>

#include <optional>

class CardRegistry;
class IslandModel;
class MacBattery;

// The battery label in the band's right side, before the keep-awake cup: the
// headphones' lowest level while their reading has one (else their case's),
// else the Mac's own battery, else nothing. Wired headphones have no level
// and never show here. Red at 20 % or less, dimmed text above.
class BandBattery {
public:
    // What the label shows.
    struct Label {
        QString symbol;
        int percent = 0;
        bool operator==(const Label&) const = default;
    };

    BandBattery(const IslandModel& model, const MacBattery& mac) : m_model(model), m_mac(mac) {}

    // Puts the label 8 points before the cup (registered before it), redrawn
    // when the Mac's reading changes, and keeps the Mac's reading ticking
    // while the band is on screen.
    static void addTo(CardRegistry& cards, IslandModel& model, MacBattery& mac);

    // The label for a headphone reading and the Mac's reading; none when
    // neither has a level.
    static std::optional<Label> choose(const std::optional<BatteryReading>& headphones,
                                       const std::optional<PowerReading>& mac);
    // The Mac's symbol: the bolt while plugged in, else the battery nearest
    // its rounded level.
    static QString macSymbol(const PowerReading& reading);
    // Failure at 20 % or less, else the text colour at 60 %.
    static QColor colour(int percent);
    static bool isLow(int percent) { return percent <= 20; }

    // What the label shows now.
    std::optional<Label> label() const;
    // Its width at its ideal size; 0 without a label.
    double width() const;
    // Draws the label right-aligned in `rect` (the band's height).
    void paint(QPainter& painter, const QRectF& rect) const;

    static constexpr double kPoints = 10;
    static constexpr double kSpacing = 4;

private:
    static double width(const Label& label);

    const IslandModel& m_model;
    const MacBattery& m_mac;
};
