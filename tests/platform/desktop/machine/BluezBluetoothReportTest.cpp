#include "platform/desktop/machine/BluezBluetoothReport.h"
#include "support/DbusSession.h"
#include "widgets/batteries/BluetoothBattery.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using Interfaces = QMap<QString, QVariantMap>;
using ManagedObjects = QMap<QDBusObjectPath, Interfaces>;

// A tiny BlueZ: its object manager's GetManagedObjects, answered from a
// thread of its own, over the devices a test sets.
class FakeBluez : public QDBusVirtualObject {
public:
    explicit FakeBluez(QDBusConnection connection) : m_connection(connection) {}
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
        // Returning false leaves any other call unhandled, and QtDBus answers it with an error.
        if (message.interface() != "org.freedesktop.DBus.ObjectManager" || message.member() != "GetManagedObjects")
            return false;
        ManagedObjects answer;
        for (auto it = objects.cbegin(); it != objects.cend(); ++it)
            answer.insert(QDBusObjectPath(it.key()), it.value());
        return m_connection.send(message.createReply(QVariant::fromValue(answer)));
    }

    QMap<QString, Interfaces> objects;

private:
    QDBusConnection m_connection;
};

// A device as BlueZ describes one.
Interfaces device(const QString& alias, bool connected, const QStringList& uuids, std::optional<int> percentage) {
    Interfaces interfaces;
    interfaces["org.bluez.Device1"] =
        QVariantMap{{"Alias", alias}, {"Address", "00:11:22:33:44:55"}, {"Connected", connected}, {"UUIDs", uuids}};
    // The battery interface is left out altogether when there is no level. The cast to uchar
    // matters: it puts the percentage on the bus as a byte, where an int would arrive as another
    // type.
    if (percentage)
        interfaces["org.bluez.Battery1"] = QVariantMap{{"Percentage", QVariant::fromValue(uchar(*percentage))}};
    return interfaces;
}

const QStringList kHeadset{"0000110b-0000-1000-8000-00805f9b34fb", "0000111e-0000-1000-8000-00805f9b34fb"};
const QStringList kMouse{"00001812-0000-1000-8000-00805f9b34fb"};

// The order of the members counts: the bus needs the session's address, and the object needs the
// bus.
struct Service {
    DbusSession session;
    QDBusConnection bus = QDBusConnection::connectToBus(session.address(), "bluez");
    QThread thread;
    FakeBluez bluez{bus};

    Service() {
        // QtDBus can only marshal these nested maps once their types are registered, so this
        // precedes any answer.
        qDBusRegisterMetaType<Interfaces>();
        qDBusRegisterMetaType<ManagedObjects>();
        bluez.moveToThread(&thread);
        thread.start();
        bus.registerService(BluezBluetoothReport::kService);
        // Done last, so the object's thread is already running when the first call can reach it.
        bus.registerVirtualObject("/", &bluez, QDBusConnection::SubPath);
    }
    ~Service() {
        // Taken off the bus first, so that no new call is handed to a thread that is about to
        // stop.
        bus.unregisterObject("/", QDBusConnection::UnregisterTree);
        thread.quit();
        thread.wait();
        // Qt keeps connections by name; without this, the next Service would be given the old
        // connection to a bus that is gone.
        QDBusConnection::disconnectFromBus("bluez");
    }
    bool batteryChanged(const QString& path, int percentage) {
        auto signal = QDBusMessage::createSignal(path, "org.freedesktop.DBus.Properties", "PropertiesChanged");
        // The three arguments of PropertiesChanged: the interface, its changed values, and the
        // names of invalidated properties, here none.
        signal << QString("org.bluez.Battery1") << QVariantMap{{"Percentage", QVariant::fromValue(uchar(percentage))}}
               << QStringList{};
        return bus.send(signal);
    }
};

// Turns the asynchronous run into a blocking one by spinning the event loop until the callback has
// come. The separate flag is needed because an empty optional is itself a valid answer. The
// callback may capture locals by reference since this does not return before it has run.
std::optional<QByteArray> runOnce(BluezBluetoothReport& report) {
    bool answered = false;
    std::optional<QByteArray> output;
    report.run([&](std::optional<QByteArray> o) {
        answered = true;
        output = std::move(o);
    });
    while (!answered) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return output;
}

}  // namespace

TEST(BluezBluetoothReport, AConnectedAudioDevicesBatteryIsItsSingleLevelAndItsChangeIsANotice) {
    Service service;
    ASSERT_TRUE(service.session.isRunning()) << service.session.error().toStdString();
    service.bluez.objects["/org/bluez/hci0"] = Interfaces{{"org.bluez.Adapter1", QVariantMap{{"Powered", true}}}};
    // Walked in the order of their paths: none of these qualifies before the buds.
    service.bluez.objects["/org/bluez/hci0/dev_00"] = device("Mouse", true, kMouse, 60);
    // Each device lacks one condition: the mouse an audio profile, these buds a connection, the
    // speaker a battery. Only dev_03 meets all three.
    service.bluez.objects["/org/bluez/hci0/dev_01"] = device("Old Buds", false, kHeadset, 30);
    service.bluez.objects["/org/bluez/hci0/dev_02"] = device("Speaker", true, kHeadset, std::nullopt);
    service.bluez.objects["/org/bluez/hci0/dev_03"] = device("Buds", true, kHeadset, 80);
    const QString address = service.session.address();
    BluezBluetoothReport report([address] { return QDBusConnection::connectToBus(address, "client"); });

    const auto output = runOnce(report);
    ASSERT_TRUE(output.has_value());
    // The single level is carried in `left`, and the other two stay empty.
    EXPECT_EQ(BluetoothBattery::parse(*output), (BatteryReading{"Buds", 80, std::nullopt, std::nullopt}))
        << output->toStdString();

    // BlueZ says a battery changed: the watcher hears it and reads again.
    QSignalSpy changed(&report, &BluetoothReport::changed);
    ASSERT_TRUE(service.batteryChanged("/org/bluez/hci0/dev_03", 70));
    ASSERT_TRUE(changed.wait(10000));
    // The next run asks for the objects again, so the new level has to be in the table by then;
    // the signal alone does not put it there.
    service.bluez.objects["/org/bluez/hci0/dev_03"] = device("Buds", true, kHeadset, 70);
    EXPECT_EQ(BluetoothBattery::parse(*runOnce(report))->left, 70);

    // No audio device with a battery connected: a report without one.
    service.bluez.objects.remove("/org/bluez/hci0/dev_03");
    const auto none = runOnce(report);
    // Finding no battery is still a successful run with output, unlike the runs without BlueZ
    // below, which give no output at all.
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(BluetoothBattery::parse(*none), std::nullopt);
    QDBusConnection::disconnectFromBus("client");
}

TEST(BluezBluetoothReport, WithoutBluezARunAnswersNone) {
    DbusSession session;
    ASSERT_TRUE(session.isRunning()) << session.error().toStdString();
    const QString address = session.address();
    {
        // The inner scope destroys the report before its connection is dropped by name.
        BluezBluetoothReport report([address] { return QDBusConnection::connectToBus(address, "nobluez"); });
        EXPECT_EQ(runOnce(report), std::nullopt);
    }
    QDBusConnection::disconnectFromBus("nobluez");
    BluezBluetoothReport nobus([] { return QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "nobus"); });
    EXPECT_EQ(runOnce(nobus), std::nullopt);
    QDBusConnection::disconnectFromBus("nobus");
}

TEST(BluezBluetoothReport, AudioDevicesAreToldByProfileIconOrClass) {
    const struct {
        QVariantMap device;
        bool audio;
    } cases[] = {
        {{{"UUIDs", kHeadset}}, true},
        {{{"UUIDs", QStringList{"0000184E-0000-1000-8000-00805F9B34FB"}}}, true},  // LE Audio, upper case
        {{{"Icon", "audio-headphones"}}, true},
        {{{"Class", uint(0x240404)}}, true},  // Audio/Video, wearable headset
        {{{"UUIDs", kMouse}, {"Icon", "input-mouse"}, {"Class", uint(0x002580)}}, false},
        {{}, false},
    };
    // Each audio case carries a single clue, so each clue must suffice alone. The major class sits
    // in bits 8 to 12 of the class number: 0x240404 gives 4, Audio/Video, while the mouse's
    // 0x002580 gives 5.
    for (const auto& c : cases)
        EXPECT_EQ(BluezBluetoothReport::isAudio(c.device), c.audio) << c.device.keys().join(',').toStdString();
}
