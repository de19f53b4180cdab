/*
 * Presents UPower's combined display device as a list of at most one internal battery, and keeps a
 * copy of it. The first call to sources fills the copy with blocking reads; after that,
 * PropertiesChanged signals start asynchronous refreshes that replace it and emit changed when it
 * differs. Both ways read the device and then the daemon with getAll, unpack the replies with
 * properties and build the list with compose. The bus is opened on first use, by a read or by a
 * receiver of changed.
 */
#include "platform/desktop/machine/UPowerPowerSources.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QMetaMethod>

#include <algorithm>
#include <cmath>

namespace {

// UPower's device kinds and states that matter here.
constexpr uint kBattery = 2;
constexpr uint kCharging = 1;
// A local daemon answers at once; a stuck one must not hold the island up long.
constexpr int kCallTimeoutMs = 500;

}  // namespace

UPowerPowerSources::UPowerPowerSources(Bus open, QObject* parent) : PowerSources(parent), m_open(std::move(open)) {}

// Const because the const readers open the bus too. The subscriptions are made once, together with
// the connection; a connection that failed is kept and not retried.
QDBusConnection& UPowerPowerSources::bus() const {
    if (m_bus) return *m_bus;
    m_bus = m_open();
    if (m_bus->isConnected())
        for (const char* path : {kPath, kDisplayDevice})
            m_bus->connect(QString::fromLatin1(kService), QString::fromLatin1(path),
                           QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"),
                           const_cast<UPowerPowerSources*>(this), SLOT(propertiesChanged()));
    return *m_bus;
}

void UPowerPowerSources::connectNotify(const QMetaMethod& signal) {
    if (signal == QMetaMethod::fromSignal(&PowerSources::changed)) bus();
}

// Asks the bus whether the service is running at this moment; the answer is not cached, so each
// call is a round trip.
bool UPowerPowerSources::isAvailable() const {
    if (!bus().isConnected() || !bus().interface()) return false;
    const QDBusReply<bool> registered = bus().interface()->isServiceRegistered(QString::fromLatin1(kService));
    return registered.isValid() && registered.value();
}

void UPowerPowerSources::propertiesChanged() { refresh(); }

QDBusMessage UPowerPowerSources::getAll(const QString& path, const QString& interface) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(QString::fromLatin1(kService), path,
                                       QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
    call << interface;
    return call;
}

// An error or an empty reply gives an empty map, which compose reads as no battery. A map off the
// wire usually arrives still packed in a QDBusArgument and has to be unpacked; a plain one is
// taken as it is.
QVariantMap UPowerPowerSources::properties(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    const QVariant first = reply.arguments().constFirst();
    if (first.canConvert<QDBusArgument>()) return qdbus_cast<QVariantMap>(first.value<QDBusArgument>());
    return first.toMap();
}

// Two calls of up to 500 ms each can hold the caller for about a second. The result is stored even
// when it is empty, so later calls do not wait again.
QList<QVariantMap> UPowerPowerSources::sources() const {
    if (m_sources) return *m_sources;
    // The first read waits for the daemon, once; later ones answer from the copy.
    if (!bus().isConnected()) {
        m_sources = QList<QVariantMap>{};
        return *m_sources;
    }
    const QVariantMap device = properties(
        bus().call(getAll(QString::fromLatin1(kDisplayDevice), QStringLiteral("org.freedesktop.UPower.Device")),
                   QDBus::Block, kCallTimeoutMs));
    const QVariantMap daemon = properties(bus().call(
        getAll(QString::fromLatin1(kPath), QStringLiteral("org.freedesktop.UPower")), QDBus::Block, kCallTimeoutMs));
    m_sources = compose(device, daemon);
    return *m_sources;
}

void UPowerPowerSources::refresh() {
    // One refresh runs at a time. Signals that arrive meanwhile only set a flag, so five of them
    // lead to one more refresh, which reads the newest state.
    if (m_refreshing) {
        m_again = true;
        return;
    }
    if (!bus().isConnected()) return;
    m_refreshing = true;
    auto* device = new QDBusPendingCallWatcher(
        bus().asyncCall(getAll(QString::fromLatin1(kDisplayDevice), QStringLiteral("org.freedesktop.UPower.Device")),
                        kCallTimeoutMs),
        this);
    connect(device, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* deviceCall) {
        deviceCall->deleteLater();
        if (deviceCall->isError()) return refreshed(std::nullopt);
        const QVariantMap deviceProperties = properties(deviceCall->reply());
        // The daemon is asked only once the device has answered, so each way through ends in
        // exactly one call to refreshed.
        auto* daemon = new QDBusPendingCallWatcher(
            bus().asyncCall(getAll(QString::fromLatin1(kPath), QStringLiteral("org.freedesktop.UPower")),
                            kCallTimeoutMs),
            this);
        connect(daemon, &QDBusPendingCallWatcher::finished, this,
                [this, deviceProperties](QDBusPendingCallWatcher* daemonCall) {
                    daemonCall->deleteLater();
                    if (daemonCall->isError()) return refreshed(std::nullopt);
                    refreshed(compose(deviceProperties, properties(daemonCall->reply())));
                });
    });
}

// A refresh whose calls failed (a daemon gone quiet) keeps the copy: the
// battery does not vanish for a missed answer.
void UPowerPowerSources::refreshed(std::optional<QList<QVariantMap>> now) {
    // Cleared before changed is emitted and before the rerun below; otherwise refresh would take
    // itself for still running and only set m_again.
    m_refreshing = false;
    // With no copy yet, the first result counts as a change, even an empty list.
    if (now && (!m_sources || *m_sources != *now)) {
        m_sources = std::move(now);
        emit changed();
    }
    if (m_again) {
        m_again = false;
        refresh();
    }
}

QList<QVariantMap> UPowerPowerSources::compose(const QVariantMap& device, const QVariantMap& daemon) {
    if (device.value(QStringLiteral("Type")).toUInt() != kBattery ||
        !device.value(QStringLiteral("IsPresent")).toBool())
        return {};
    // Only an explicit false rules the device out: it then does not power this machine. A missing
    // property is let through.
    if (device.contains(QStringLiteral("PowerSupply")) && !device.value(QStringLiteral("PowerSupply")).toBool())
        return {};
    const bool onBattery = daemon.value(QStringLiteral("OnBattery")).toBool();
    const auto minutes = [&device](const char* key) {
        // UPower gives seconds; whole minutes are kept, so 5400 becomes 90 and 59 becomes 0.
        return qlonglong(device.value(QLatin1StringView(key)).toLongLong() / 60);
    };
    QVariantMap source;
    source[QStringLiteral("Type")] = QStringLiteral("InternalBattery");
    const double percentage = device.value(QStringLiteral("Percentage")).toDouble();
    // NaN passes through clamp and has no defined rounding, so a value that is not finite becomes
    // 0. Others are limited and rounded: 79.6 gives 80, 104 gives 100.
    source[QStringLiteral("Current Capacity")] =
        qlonglong(std::isfinite(percentage) ? std::lround(std::clamp(percentage, 0.0, 100.0)) : 0);
    source[QStringLiteral("Max Capacity")] = qlonglong(100);
    source[QStringLiteral("Is Charging")] = device.value(QStringLiteral("State")).toUInt() == kCharging;
    // If the daemon's properties are missing, onBattery is false and the source reads as AC Power.
    source[QStringLiteral("Power Source State")] =
        onBattery ? QStringLiteral("Battery Power") : QStringLiteral("AC Power");
    // Zero means no estimate, so the key is left out instead of claiming no time remains.
    if (minutes("TimeToFull") > 0) source[QStringLiteral("Time to Full Charge")] = minutes("TimeToFull");
    if (minutes("TimeToEmpty") > 0) source[QStringLiteral("Time to Empty")] = minutes("TimeToEmpty");
    return {source};
}
