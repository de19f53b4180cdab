/*
 * Plays small JSON event lists through the power and device events bound to a simulated host, then
 * checks what the simulated hardware holds and which reports came out. A good event changes the
 * host silently; a bad one leaves it as it was and adds one line to the reports, so the tests read
 * both sides. Report files with a bare name are looked up in the host's home folder.
 */
#include "platform/scenario/PowerScenarioEvents.h"
#include "platform/sim/machine/SimBluetoothReport.h"
#include "platform/sim/sound/SimAudioHardware.h"
#include "support/HostScenario.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Binding in the constructor puts the handlers in place before the first play(); without it the
// events from PowerScenarioEvents would have no handler.
struct World : HostScenario {
    World() { PowerScenarioEvents::bind(scenario, env.host()); }
};

}  // namespace

TEST(PowerScenarioEvents, AReportFileIsReadAndAFifoOrMissingFileIsRefusedWithoutWaiting) {
    World w;
    QFile report(w.env.home() + "/report.json");
    ASSERT_TRUE(report.open(QIODevice::WriteOnly));
    report.write(R"({"SPBluetoothDataType": []})");
    report.close();
    w.play(R"({"at": 0, "event": "headphones", "reportFile": "report.json"})");
    EXPECT_TRUE(w.reports.isEmpty()) << w.reports.join('\n').toStdString();
    // The bytes come through exactly as they stand in the file.
    EXPECT_EQ(w.env.host().bluetoothReport().script().output, QByteArray(R"({"SPBluetoothDataType": []})"));

    // A FIFO nobody writes to would block a plain open for ever.
    World fifo;
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo.env.home() + "/pipe.json").constData(), 0600), 0);
    fifo.play(R"({"at": 0, "event": "headphones", "reportFile": "pipe.json"},
                 {"at": 0, "event": "headphones", "reportFile": "absent.json"})");
    // Each refused file gives its own report, in event order, so the FIFO does not stop the event
    // after it.
    ASSERT_EQ(fifo.reports.size(), 2) << fifo.reports.join('\n').toStdString();
    EXPECT_TRUE(fifo.reports[0].contains("\"pipe.json\" is not")) << fifo.reports[0].toStdString();
    EXPECT_TRUE(fifo.reports[1].contains("\"absent.json\" is not")) << fifo.reports[1].toStdString();
}

TEST(PowerScenarioEvents, AudioDevicesNameTheirTransport) {
    World w;
    w.play(R"({"at": 0, "event": "audioDevice", "name": "Dock", "transport": "usb"},
              {"at": 0, "event": "audioDevice", "name": "Odd", "transport": "carrierPigeon"})");
    // Only the second event is reported: usb is a known transport and carrierPigeon is not.
    ASSERT_EQ(w.reports.size(), 1);
    EXPECT_TRUE(w.reports[0].contains("transport")) << w.reports[0].toStdString();
    QList<AudioTransport> transports;
    for (const AudioDeviceID device : w.env.host().audioHardware().devices())
        if (const auto transport = w.env.host().audioHardware().transportType(device)) transports.append(*transport);
    EXPECT_TRUE(transports.contains(AudioTransport::USB));
}

TEST(PowerScenarioEvents, AssertionsAreRefusedWithTheStatusGivenUntilZero) {
    World w;
    w.play(R"({"at": 0, "event": "assertions", "refuse": -536870201})");
    const auto refused = w.env.host().powerAssertions().create(PowerAssertions::Kind::preventUserIdleDisplaySleep, 255,
                                                               "Halvane: keep awake");
    EXPECT_FALSE(refused.id);
    EXPECT_EQ(refused.status, -536870201);

    w.play(R"({"at": 0, "event": "assertions", "refuse": 0},
              {"at": 0, "event": "assertions", "refuse": "yes"},
              {"at": 0, "event": "assertions", "refuse": 1.5},
              {"at": 0, "event": "assertions"})");
    // Four events but three reports: 0 is valid, while a string, a fraction and a missing value
    // are each refused.
    EXPECT_EQ(w.reports.size(), 3) << w.reports.join('\n').toStdString();
    for (const QString& report : w.reports) EXPECT_TRUE(report.contains("refuse")) << report.toStdString();
    EXPECT_TRUE(w.env.host().powerAssertions().create(PowerAssertions::Kind::preventUserIdleDisplaySleep, 255, "x").id)
        << "0 accepts them again, and a bad event changes nothing";
}
