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

// A y-up screen rectangle inside a window whose frame is `window` (y up), in
// the window's own Qt coordinates (origin at its top-left, y down).
inline QRectF toWindow(const QRectF& r, const QRectF& window) {
    return QRectF(r.x() - window.x(), (window.y() + window.height()) - (r.y() + r.height()), r.width(), r.height());
}
// A point in a window's Qt coordinates as the desktop gives window points:
// origin at the window's bottom-left, y up.
inline QPointF windowPointFromQt(const QPointF& p, double windowHeight) { return QPointF(p.x(), windowHeight - p.y()); }

}  // namespace ScreenCoordinates
