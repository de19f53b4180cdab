#pragma once

#include "platform/machine/BluetoothReport.h"

#include <QDBusConnection>
#include <QVariantMap>

#include <functional>
#include <optional>

// The headphones' batteries as BlueZ knows them on `bus` (the system bus in
// the program), written as the profiler's report so the battery watcher
// reads them as it reads the profiler's: each connected audio device (a
// headset, headphones or earbuds by its profiles, icon or class) that has
// org.bluez.Battery1 becomes one connected device whose "Percentage" is its
// single level ("device_batteryLevelMain"); left, right and case are not
// told apart by BlueZ. A run asks BlueZ's object manager without waiting and
// answers on the main thread; without BlueZ (or the bus) it answers none.
// BlueZ's PropertiesChanged of a battery or a connection, and batteries or
// devices that come and go, post changed. At most kMaxDevices devices are
// read, names cut to kMaxName characters.
class BluezBluetoothReport final : public BluetoothReport {
    Q_OBJECT
public:
    using Bus = std::function<QDBusConnection()>;

    static constexpr const char* kService = "org.bluez";
    static constexpr int kMaxDevices = 64;
    static constexpr int kMaxName = 256;
    // BlueZ answers from memory; a stuck one must not stall the watcher long.
    static constexpr int kCallTimeoutMs = 2000;

    // The bus is opened at first use (a run, or a receiver of changed),
    // since the program makes its host before Qt's application object exists.
    explicit BluezBluetoothReport(Bus open, QObject* parent = nullptr);

    void run(Answer done) override;

    // The report for BlueZ's managed objects (object path → interface →
    // properties).
    static QByteArray reportOf(const QMap<QString, QMap<QString, QVariantMap>>& objects);
    // Whether a device's org.bluez.Device1 properties describe an audio device.
    static bool isAudio(const QVariantMap& device);

protected:
    void connectNotify(const QMetaMethod& signal) override;

private slots:
    void propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);
    void objectsChanged();

private:
    QDBusConnection& bus();

    Bus m_open;
    std::optional<QDBusConnection> m_bus;
};
