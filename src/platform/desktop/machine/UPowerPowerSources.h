#pragma once

#include "platform/machine/PowerSources.h"

#include <QDBusConnection>

#include <functional>
#include <optional>

// The power sources as UPower reports them on `bus` (the system bus in the
// program): its display device, when it is a present battery, becomes one
// "InternalBattery" source; the daemon's OnBattery gives the power source
// state. The first read asks the daemon and waits for it (at most half a
// second per call); after that sources() answers from a copy, which each
// PropertiesChanged refreshes without waiting: the answers come back later on
// the main thread, and the change notice goes out only once they differ from
// the copy. Without the service (or the bus) it is unavailable and reports no
// source. The bus is opened at first use (a read, or a receiver of changed),
// since the program makes its host before Qt's application object exists.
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
    // The call for every property of `interface` at `path`.
    static QDBusMessage getAll(const QString& path, const QString& interface);
    // The properties in a reply; empty for an error.
    static QVariantMap properties(const QDBusMessage& reply);
    // The sources the display device and the daemon's properties describe.
    static QList<QVariantMap> compose(const QVariantMap& device, const QVariantMap& daemon);
    // Asks for both property sets without waiting; a refresh asked for while
    // one runs follows it.
    void refresh();
    void refreshed(std::optional<QList<QVariantMap>> now);

    Bus m_open;
    mutable std::optional<QDBusConnection> m_bus;
    mutable std::optional<QList<QVariantMap>> m_sources;
    bool m_refreshing = false;
    bool m_again = false;
};
