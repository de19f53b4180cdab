#pragma once

#include "platform/PowerSources.h"

#include <QDBusConnection>

#include <functional>
#include <optional>

// The power sources as UPower reports them on `bus` (the system bus in the
// program): its display device, when it is a present battery, becomes one
// "InternalBattery" source; the daemon's OnBattery gives the power source
// state. Their PropertiesChanged signals are the change notice. Without the
// service (or the bus) it is unavailable and reports no source. The bus is
// opened at first use (a read, or a receiver of changed), since the program
// makes its host before Qt's application object exists.
class UPowerPowerSources final : public PowerSources {
    Q_OBJECT
public:
    using Bus = std::function<QDBusConnection()>;
    explicit UPowerPowerSources(Bus open, QObject* parent = nullptr);

    bool isAvailable() const override;
    QList<QVariantMap> sources() const override;

    static constexpr const char* kService = "org.freedesktop.UPower";
    static constexpr const char* kPath = "/org/freedesktop/UPower";
    static constexpr const char* kDisplayDevice = "/org/freedesktop/UPower/devices/DisplayDevice";

protected:
    void connectNotify(const QMetaMethod& signal) override;

private slots:
    void propertiesChanged();

private:
    // The bus, opened and its notices subscribed to on first call.
    QDBusConnection& bus() const;
    // Every property of `interface` at `path`; empty when the call fails.
    QVariantMap properties(const QString& path, const QString& interface) const;

    Bus m_open;
    mutable std::optional<QDBusConnection> m_bus;
};
