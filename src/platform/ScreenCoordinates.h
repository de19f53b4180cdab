#pragma once

#include <QPointF>
#include <QRectF>

// The one place where the desktop's y-up screen coordinates (origin at the
// bottom-left of the first screen) meet Qt's y-down ones (origin at the
// top-left of the first screen). `firstHeight` is the first screen's height.
namespace ScreenCoordinates {

inline QRectF fromQt(const QRectF& r, double firstHeight) {
    return QRectF(r.x(), firstHeight - r.y() - r.height(), r.width(), r.height());
}
inline QRectF toQt(const QRectF& r, double firstHeight) {
    return QRectF(r.x(), firstHeight - r.y() - r.height(), r.width(), r.height());
}
inline QPointF pointFromQt(const QPointF& p, double firstHeight) { return QPointF(p.x(), firstHeight - p.y()); }
inline QPointF pointToQt(const QPointF& p, double firstHeight) { return QPointF(p.x(), firstHeight - p.y()); }

}  // namespace ScreenCoordinates
