#pragma once

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <QString>

// The band's small plain buttons (tabs, keep-awake): a symbol centred in a
// 22 × 18 frame over a rounded plate of white at some opacity (0: no plate).
// The frame is centred in the button's full rectangle, which takes the clicks.
namespace SymbolButton {

inline constexpr double kWidth = 22;
inline constexpr double kHeight = 18;
inline constexpr double kPlateRadius = 5;
inline constexpr double kSymbolPoints = 10;

// The 22 × 18 frame centred in `button`.
QRectF frameIn(const QRectF& button);
void draw(QPainter& painter, const QRectF& button, const QString& symbol, const QColor& colour, double plateOpacity);

}  // namespace SymbolButton
