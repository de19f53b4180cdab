#pragma once

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <QString>

// One labelled level bar of the battery card: an optional label ("L", "R",
// "C"), a 20 × 10 outline filled to the level, and the percentage. The level
// decides the colour: failure at 10 % or less, orange up to 20 %, text above.
class BatteryPip {
public:
    BatteryPip(QString label, int percent) : m_label(std::move(label)), m_percent(percent) {}

    const QString& label() const { return m_label; }
    int percent() const { return m_percent; }

    // The colour of the fill and of the number.
    static QColor levelColour(int percent);
    // The fill's width in points: percent × 18 ÷ 100, at least 2, not capped
    // (a level above 100 overflows the outline).
    static double fillWidth(int percent);
    // "47%".
    static QString number(int percent);

    // The pip's whole width at its ideal size.
    double width() const;
    // Draws the pip from `origin` (its leading edge), centred on `centreY`.
    void paint(QPainter& painter, double left, double centreY) const;

    static constexpr double kSpacing = 4;
    static constexpr double kBarWidth = 20;
    static constexpr double kBarHeight = 10;
    static constexpr double kFillHeight = 8;
    static constexpr double kInset = 1;
    static constexpr double kLabelPoints = 9;
    static constexpr double kNumberPoints = 10;

private:
    QString m_label;
    int m_percent;
};
