#include "platform/desktop/SystemZone.h"

#include <QDateTime>
#include <QTimeZone>

#include <cstdlib>
#include <ctime>

namespace SystemZone {

QByteArray pinned(bool tzIsSet, const QByteArray& systemZone) {
    if (tzIsSet) return {};
    // Only a name the zone database knows: anything else is left to the file.
    if (!systemZone.isEmpty() && QTimeZone::isTimeZoneIdAvailable(systemZone)) return systemZone;
    return QByteArrayLiteral(":/etc/localtime");
}

namespace {

// Whether the zone named keeps the offsets the C library gives local time
// (from /etc/localtime) now and half a year on, its other season.
bool keepsLocalTime(const QByteArray& name) {
    const QTimeZone zone(name);
    if (!zone.isValid()) return false;
    const std::time_t now = std::time(nullptr);
    for (const std::time_t at : {now, now + 182 * 24 * 3600}) {
        std::tm local{};
        if (!::localtime_r(&at, &local)) return false;
        if (zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(qint64(at), Qt::UTC)) != local.tm_gmtoff) return false;
    }
    return true;
}

}  // namespace

void pin() {
    const bool set = qEnvironmentVariableIsSet("TZ");
    QByteArray name = set ? QByteArray() : QTimeZone::systemTimeZoneId();
    if (!name.isEmpty() && !keepsLocalTime(name)) name.clear();
    const QByteArray value = pinned(set, name);
    if (value.isEmpty()) return;
    ::setenv("TZ", value.constData(), 1);
    ::tzset();
}

}  // namespace SystemZone
