/*
 * Times one blocking read and dates the position it returns to the middle of the wait.
 */
#include "media/sources/PositionQuery.h"

#include "base/ScanLog.h"
#include "platform/Clock.h"

#include <cmath>

namespace {
constexpr double kSlowAnswer = 0.4;
}  // namespace

PositionQuery PositionQuery::run(Clock& clock, const QString& player,
                                 const std::function<std::optional<double>()>& read) {
    const QDateTime sent = clock.now();
    const double t0 = clock.monotonic();
    const double position = read().value_or(0);
    const double took = clock.monotonic() - t0;
    if (took > kSlowAnswer)
        ScanLog::write(QStringLiteral("media: ") + player +
                       QString::asprintf(" took %.2fs to report its position", took));
    // For a read that took 0.8 s this adds 400 ms to the wall-clock time at which it was sent.
    return {position, sent.addMSecs(qint64(std::llround(took * 0.5 * 1000.0)))};
}
