/*
 * Derives what a countdown shows at a given moment; the progress and the label both build on the
 * same clamped seconds left, so a pause or an expiry reaches them alike.
 */
#include "model/widgets/IslandTimer.h"

#include <algorithm>
#include <cmath>

double IslandTimer::secondsLeft(const QDateTime& at) const {
    const double raw = paused ? *paused : at.msecsTo(ends) / 1000.0;
    return std::isfinite(raw) && raw > 0 ? raw : 0;
}

double IslandTimer::progress(const QDateTime& at) const {
    // Written as a negation so that a NaN total gives 0 too.
    if (!(total > 0)) return 0;
    return std::clamp(1 - secondsLeft(at) / total, 0.0, 1.0);
}

QString IslandTimer::label(const QDateTime& at) const {
    // Rounded up, so the label shows 0:00 only once the time is up.
    const auto s = qint64(std::ceil(secondsLeft(at)));
    if (s < 3600) return QString::asprintf("%lld:%02lld", s / 60, s % 60);
    return QString::asprintf("%lld:%02lld:%02lld", s / 3600, (s % 3600) / 60, s % 60);
}
