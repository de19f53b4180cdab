/*
 * Checks how a UPower battery is read over a private bus, kept as a copy and refreshed when UPower
 * reports a change. Service starts the bus and a FakeUPower that answers from its own thread, with
 * the daemon and the display device both served by the one object. The first test alters its two
 * maps, sends PropertiesChanged by hand and waits for changed() before it reads the sources again.
 * A bus without the service, and no bus at all, are covered last.
 */
#include "platform/desktop/machine/UPowerPowerSources.h"
#include "support/DbusSession.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// A tiny UPower: the daemon's OnBattery and a display device, answered to
// GetAll from a thread of its own (the code under test waits for replies).
class FakeUPower : public QDBusVirtualObject {
public:
    explicit FakeUPower(QDBusConnection connection) : m_connection(connection) {}
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
        if (message.interface() != "org.freedesktop.DBus.Properties" || message.member() != "GetAll") return false;
        // Told apart by path alone: whichever interface GetAll asks about, the daemon's path gives
        // one map and the display device's the other.
        const QVariantMap answer = message.path() == UPowerPowerSources::kPath ? daemon : device;
        return m_connection.send(message.createReply(QVariant::fromValue(answer)));
    }

    QVariantMap daemon{{"OnBattery", false}};
    QVariantMap device{{"Type", uint(2)},         {"IsPresent", true}, {"PowerSupply", true},
                       {"Percentage", 79.6},      {"State", uint(1)},  {"TimeToFull", qint64(2400)},
                       {"TimeToEmpty", qint64(0)}};

private:
    QDBusConnection m_connection;
};

struct Service {
    DbusSession session;
    QDBusConnection bus = QDBusConnection::connectToBus(session.address(), "upower");
    QThread thread;
    FakeUPower upower{bus};

    Service() {
        upower.moveToThread(&thread);
        thread.start();
        bus.registerService(UPowerPowerSources::kService);
        bus.registerVirtualObject(UPowerPowerSources::kPath, &upower);
        bus.registerVirtualObject(UPowerPowerSources::kDisplayDevice, &upower);
    }
    ~Service() {
        // The thread has to end before upower, which lives in it, is destroyed after this body.
        // Taking the paths off first stops new calls from reaching it.
        bus.unregisterObject(UPowerPowerSources::kPath);
        bus.unregisterObject(UPowerPowerSources::kDisplayDevice);
        thread.quit();
        thread.wait();
        QDBusConnection::disconnectFromBus("upower");
    }
};

}  // namespace

TEST(UPowerPowerSources, ADisplayBatteryBecomesAnInternalBatterySource) {
    Service service;
    ASSERT_TRUE(service.session.isRunning()) << service.session.error().toStdString();
    const QString address = service.session.address();
    UPowerPowerSources sources([address] { return QDBusConnection::connectToBus(address, "client"); });
    EXPECT_TRUE(sources.isAvailable());
    const QList<QVariantMap> list = sources.sources();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0]["Type"], "InternalBattery");
    // 79.6 is rounded to the nearest whole number, not cut to 79.
    EXPECT_EQ(list[0]["Current Capacity"].toInt(), 80);
    EXPECT_EQ(list[0]["Max Capacity"].toInt(), 100);
    EXPECT_EQ(list[0]["Is Charging"], true);
    EXPECT_EQ(list[0]["Power Source State"], "AC Power");
    // UPower counts in seconds, the source in minutes: 2400 / 60 = 40.
    EXPECT_EQ(list[0]["Time to Full Charge"].toInt(), 40);
    EXPECT_FALSE(list[0].contains("Time to Empty")) << "UPower's 0 means no estimate";

    // Later reads answer from the copy: nothing is asked until UPower says something changed.
    service.upower.device["Type"] = uint(1);
    // The device map already says Type 1 here, which would give an empty list if it were read
    // again.
    EXPECT_EQ(sources.sources(), list);

    // UPower's PropertiesChanged is the change notice: the copy is refreshed
    // without waiting, and the notice goes out once the answers are in.
    QSignalSpy changed(&sources, &PowerSources::changed);
    const auto propertiesChanged = [&service] {
        auto signal = QDBusMessage::createSignal(UPowerPowerSources::kDisplayDevice, "org.freedesktop.DBus.Properties",
                                                 "PropertiesChanged");
        // The signal names only a Percentage, of 81, while the map still holds 79.6. The checks
        // below depend on Type, State and OnBattery, which the signal does not carry, so the
        // refresh has to come from asking GetAll again and not from the signal's contents.
        signal << QString("org.freedesktop.UPower.Device") << QVariantMap{{"Percentage", 81.0}} << QStringList{};
        return service.bus.send(signal);
    };
    // A machine whose display device is no battery (a desktop on mains) has no source.
    ASSERT_TRUE(propertiesChanged());
    ASSERT_TRUE(changed.wait(10000));
    EXPECT_TRUE(sources.sources().isEmpty());

    service.upower.device["Type"] = uint(2);
    service.upower.device["State"] = uint(2);
    // The daemon's map changes too, although the one notice sent comes from the display device's
    // path.
    service.upower.daemon["OnBattery"] = true;
    ASSERT_TRUE(propertiesChanged());
    ASSERT_TRUE(changed.wait(10000));
    EXPECT_EQ(sources.sources().value(0)["Power Source State"], "Battery Power");
    EXPECT_EQ(sources.sources().value(0)["Is Charging"], false);
    QDBusConnection::disconnectFromBus("client");
}

TEST(UPowerPowerSources, WithoutTheServiceItIsUnavailableAndReportsNoSource) {
    DbusSession session;
    ASSERT_TRUE(session.isRunning()) << session.error().toStdString();
    {
        // The inner scope destroys the object before its connection is dropped by name.
        const QString address = session.address();
        UPowerPowerSources sources([address] { return QDBusConnection::connectToBus(address, "empty"); });
        EXPECT_FALSE(sources.isAvailable());
        EXPECT_TRUE(sources.sources().isEmpty());
    }
    QDBusConnection::disconnectFromBus("empty");
    UPowerPowerSources none([] { return QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "nobus"); });
    EXPECT_FALSE(none.isAvailable());
    EXPECT_TRUE(none.sources().isEmpty());
    QDBusConnection::disconnectFromBus("nobus");
}
