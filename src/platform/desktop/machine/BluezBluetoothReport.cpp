/*
 * Turns BlueZ's object tree into a JSON report of connected audio devices and their battery
 * levels, and tells listeners when that report may have changed. A run fetches all managed objects
 * in one asynchronous D-Bus call, checks the reply's shape, and hands the objects to reportOf,
 * which filters them with isAudio. Both a run and the first receiver of changed go through bus(),
 * which opens the connection and subscribes to BlueZ's signals once. The signals carry no data
 * onwards: a listener has to start a new run to see the new levels.
 */
#include "platform/desktop/machine/BluezBluetoothReport.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaMethod>
#include <QPointer>

#include <memory>

namespace {

using Interfaces = QMap<QString, QVariantMap>;
using ManagedObjects = QMap<QDBusObjectPath, Interfaces>;

// Profiles a device that plays sound offers: A2DP sink, headset, hands-free,
// and LE Audio's stream control and published capabilities.
constexpr const char* kAudioProfiles[] = {"0000110b", "00001108", "00001131", "0000111e", "0000184e", "00001850"};
// The Audio/Video major class of a Bluetooth classic device.
constexpr uint kMajorClassAudio = 0x04;

}  // namespace

BluezBluetoothReport::BluezBluetoothReport(Bus open, QObject* parent)
    : BluetoothReport(parent), m_open(std::move(open)) {
    qDBusRegisterMetaType<Interfaces>();
    qDBusRegisterMetaType<ManagedObjects>();
}

// The connection is kept even when it failed to open, so m_open is called once and a failed bus
// makes each later run answer nullopt.
QDBusConnection& BluezBluetoothReport::bus() {
    if (m_bus) return *m_bus;
    m_bus = m_open();
    if (m_bus->isConnected()) {
        const QString service = QString::fromLatin1(kService);
        // Any object of BlueZ's: the devices' paths are not known beforehand.
        m_bus->connect(service, QString(), QStringLiteral("org.freedesktop.DBus.Properties"),
                       QStringLiteral("PropertiesChanged"), this,
                       SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
        for (const char* member : {"InterfacesAdded", "InterfacesRemoved"})
            m_bus->connect(service, QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                           QLatin1StringView(member), this, SLOT(objectsChanged()));
    }
    return *m_bus;
}

// A receiver may connect before any run; opening the bus here makes the subscriptions exist by
// then, so it misses no change.
void BluezBluetoothReport::connectNotify(const QMetaMethod& signal) {
    if (signal == QMetaMethod::fromSignal(&BluetoothReport::changed)) bus();
}

void BluezBluetoothReport::propertiesChanged(const QString& interface, const QVariantMap& changed,
                                             const QStringList& invalidated) {
    // Any battery property counts, but a device's only when Connected is among them, with its
    // value or merely invalidated. Other device properties would cause runs that give the same
    // report.
    if (interface == QLatin1StringView("org.bluez.Battery1") ||
        (interface == QLatin1StringView("org.bluez.Device1") &&
         (changed.contains(QStringLiteral("Connected")) || invalidated.contains(QStringLiteral("Connected")))))
        emit this->changed();
}

void BluezBluetoothReport::objectsChanged() { emit changed(); }

void BluezBluetoothReport::run(Answer done) {
    if (!bus().isConnected()) {
        // Answered as any run is: later, on the main thread.
        QMetaObject::invokeMethod(
            this, [done = std::move(done)] { done(std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    const QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QStringLiteral("/"),
                                                             QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                                                             QStringLiteral("GetManagedObjects"));
    // The watcher is a child of this object, so destroying the report while a call is pending
    // drops the answer: done is then not called.
    auto* watcher = new QDBusPendingCallWatcher(bus().asyncCall(call, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [done = std::move(done)](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                const QDBusMessage reply = finished->reply();
                if (finished->isError() || reply.arguments().isEmpty()) return done(std::nullopt);
                const QVariant first = reply.arguments().constFirst();
                if (!first.canConvert<QDBusArgument>()) return done(std::nullopt);
                const QDBusArgument argument = first.value<QDBusArgument>();
                // The cast below reads the nested maps blindly, so the signature must match
                // exactly first: object path, then interface, then property and value.
                if (argument.currentSignature() != QLatin1StringView("a{oa{sa{sv}}}")) return done(std::nullopt);
                const auto managed = qdbus_cast<ManagedObjects>(argument);
                // Keyed by plain path strings, so reportOf needs no D-Bus types.
                QMap<QString, Interfaces> objects;
                for (auto it = managed.cbegin(); it != managed.cend(); ++it)
                    objects.insert(it.key().path(), it.value());
                done(reportOf(objects));
            });
}

// Three signs are tried in turn and one is enough: a profile, the icon, then the class. A device
// that lacks all three properties is not audio.
bool BluezBluetoothReport::isAudio(const QVariantMap& device) {
    const QStringList uuids = device.value(QStringLiteral("UUIDs")).toStringList();
    // Only the first eight hex digits of a UUID are compared, in either case, which is the part
    // that tells these profiles apart.
    for (const QString& uuid : uuids)
        for (const char* profile : kAudioProfiles)
            if (uuid.startsWith(QLatin1StringView(profile), Qt::CaseInsensitive)) return true;
    if (device.value(QStringLiteral("Icon")).toString().startsWith(QLatin1StringView("audio-"))) return true;
    const QVariant deviceClass = device.value(QStringLiteral("Class"));
    // The major class sits in bits 8 to 12: 0x240404 shifted by 8 is 0x2404, and masked with 0x1F
    // gives 4, audio.
    return deviceClass.isValid() && ((deviceClass.toUInt() >> 8) & 0x1F) == kMajorClassAudio;
}

QByteArray BluezBluetoothReport::reportOf(const QMap<QString, Interfaces>& objects) {
    QJsonArray connected;
    int looked = 0;
    // The limit counts objects that have device properties, connected or not; adapters and other
    // objects are passed over for free. The map is sorted by path, so the same devices are read
    // each time.
    for (auto it = objects.cbegin(); it != objects.cend() && looked < kMaxDevices; ++it) {
        const QVariantMap device = it.value().value(QStringLiteral("org.bluez.Device1"));
        if (device.isEmpty()) continue;
        ++looked;
        if (!device.value(QStringLiteral("Connected")).toBool() || !isAudio(device)) continue;
        const QVariantMap battery = it.value().value(QStringLiteral("org.bluez.Battery1"));
        bool isNumber = false;
        // Without a battery interface the value is invalid and isNumber stays false, so the device
        // is left out rather than shown at 0%.
        const int percent = battery.value(QStringLiteral("Percentage")).toInt(&isNumber);
        if (!isNumber) continue;
        QString name = device.value(QStringLiteral("Alias")).toString();
        if (name.isEmpty()) name = device.value(QStringLiteral("Name")).toString();
        if (name.isEmpty()) name = device.value(QStringLiteral("Address")).toString();
        name.truncate(kMaxName);
        // A device named Buds at 80 becomes {"Buds": {"device_batteryLevelMain": "80%"}}.
        connected.append(QJsonObject{{name, QJsonObject{{"device_batteryLevelMain", QString::number(percent) + '%'}}}});
    }
    // With nothing connected the list is empty but the report is still valid JSON, unlike the
    // nullopt of a failed run.
    const QJsonObject controller{{"device_connected", connected}};
    return QJsonDocument(QJsonObject{{"SPBluetoothDataType", QJsonArray{controller}}}).toJson(QJsonDocument::Compact);
}
