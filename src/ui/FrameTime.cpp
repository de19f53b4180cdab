/*
 * Converts between date-times and seconds by way of whole milliseconds, so 1.2346 passed through
 * toDateTime and of comes back as 1.235.
 */
#include "ui/FrameTime.h"

#include "platform/Clock.h"

#include <cmath>

namespace FrameTime {

namespace {
const QDateTime& epoch() {
    static const QDateTime value(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return value;
}
}  // namespace

double of(const QDateTime& time) { return double(epoch().msecsTo(time)) / 1000.0; }

QDateTime toDateTime(double t) { return epoch().addMSecs(qint64(std::llround(t * 1000.0))); }

double now(const Clock& clock) { return of(clock.now()); }

}  // namespace FrameTime
