#include "model/widgets/PowerReading.h"

#include <algorithm>
#include <cmath>

QString PowerReading::stateWord() const {
    if (isCharging) return QStringLiteral("Charging");
    if (isPlugged) return charge >= 0.995 ? QStringLiteral("Fully charged") : QStringLiteral("Plugged in");
    return QStringLiteral("On battery");
}

int PowerReading::percent() const {
    // std::round takes halves away from zero; a charge far outside 0…1 is a
    // broken reading, kept inside the int range rather than overflowing.
    const double p = std::round(charge * 100);
    if (!std::isfinite(p)) return 0;
    return int(std::clamp(p, -1e9, 1e9));
}

std::optional<QString> PowerReading::detail() const {
    if (!minutesLeft || *minutesLeft < 1) return std::nullopt;
    const int m = *minutesLeft;
    QString time;
    if (m < 60)
        time = QStringLiteral("%1 min").arg(m);
    else if (m % 60 == 0)
        time = QStringLiteral("%1 hr").arg(m / 60);
    else
        time = QStringLiteral("%1 hr %2 min").arg(m / 60).arg(m % 60);
    return time + (isCharging ? QStringLiteral(" to full") : QStringLiteral(" left"));
}
