/*
 * Runs BatteryController against a simulated profiler, audio hardware and clock, and reads the
 * outcome from the model and the log. Bluetooth levels come from profiler runs, started by a 20 s
 * poll, by a burst after a Bluetooth arrival, by the report's change notice or by showNow. Wired
 * headphones come from a change of the default output device. Both kinds share one card that lasts
 * four seconds. The tests script the profiler's answer first, trigger a run, and then advance the
 * clock a little so that the result can reach the model.
 */
#include "model/IslandModel.h"
#include "platform/sim/machine/SimBluetoothReport.h"
#include "platform/sim/sound/SimAudioHardware.h"
#include "support/TestHost.h"
#include "support/TestModel.h"
#include "widgets/batteries/BatteryController.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// A profiler report with one connected device and those levels.
QByteArray reportOf(const QString& name, const QJsonObject& levels) {
    // Each entry of the connected list is an object whose key is the device's name and whose value
    // holds its levels, so the name is data and not a fixed field.
    const QJsonObject controller{{"device_connected", QJsonArray{QJsonObject{{name, levels}}}}};
    return QJsonDocument(QJsonObject{{"SPBluetoothDataType", QJsonArray{controller}}}).toJson();
}

const QJsonObject kFull{
    {"device_batteryLevelLeft", "100%"}, {"device_batteryLevelRight", "95 %"}, {"device_batteryLevelCase", "47%"}};

// The controller is made only in start(), so a test can first set up what counts as present at
// launch: devices, the default output and the profiler's answer. It is declared last and so is
// destroyed before the model and services it was given.
struct Watcher {
    TestHost env;
    TestModel model{env};
    SimAudioHardware& audio = env.host().audioHardware();
    SimBluetoothReport& report = env.host().bluetoothReport();
    std::unique_ptr<BatteryController> controller;

    // No output stands for a failed run. The script stays in force for all later runs until it is
    // replaced, which is how one call here feeds a whole burst.
    void answer(std::optional<QByteArray> output) { report.setScript({std::move(output), 0, false}); }
    void start() {
        controller =
            std::make_unique<BatteryController>(model, BatteryController::Services{env.clock(), audio, report});
    }
    // Counts messages equal to the whole text, so a line with anything added or changed gives 0.
    int logged(const QString& message) const { return int(env.logMessages().count(message)); }
};

}  // namespace

TEST(BatteryController, ANewHeadphoneRaisesTheCardForFourSecondsAndNewLevelsOnlyUpdate) {
    Watcher w;
    w.answer(reportOf("AirPods Pro", kFull));
    w.start();
    w.env.clock().advance(0.01);
    EXPECT_EQ(w.model.battery(), (BatteryReading{"AirPods Pro", 100, 95, 47}));
    EXPECT_TRUE(w.model.showsBattery());
    EXPECT_EQ(w.logged("battery: AirPods Pro connected — L=100 R=95 case=47"), 1);
    // The card went up within the first 0.01 s. This brings the clock to 3.91 s, just inside the
    // four seconds, and the next 0.2 s to 4.11 s, just past them.
    w.env.clock().advance(3.9);
    EXPECT_TRUE(w.model.showsBattery());
    w.env.clock().advance(0.2);
    EXPECT_FALSE(w.model.showsBattery());

    // The next poll, 20 s after the first: the same pair, lower levels.
    w.answer(reportOf("AirPods Pro", {{"device_batteryLevelLeft", "90%"}, {"device_batteryLevelRight", "88%"}}));
    // 4.11 + 16 is 20.11 s, past the second poll. The new report has no case level, and the
    // reading must then have none either instead of keeping the old 47.
    w.env.clock().advance(16);
    EXPECT_EQ(w.model.battery(), (BatteryReading{"AirPods Pro", 90, 88, std::nullopt}));
    EXPECT_FALSE(w.model.showsBattery()) << "the same device never raises the card again";

    // A run that fails clears the reading; the next good one is a new connection.
    w.answer(std::nullopt);
    w.env.clock().advance(20);
    EXPECT_EQ(w.model.battery(), std::nullopt);
    EXPECT_FALSE(w.model.showsBattery());
    // A single main level is stored in the left field, which is why the log line below says L=80
    // with dashes for the other two.
    w.answer(reportOf("Speaker", {{"device_batteryLevelMain", "80%"}}));
    w.env.clock().advance(20);
    EXPECT_TRUE(w.model.showsBattery());
    EXPECT_EQ(w.logged("battery: Speaker connected — L=80 R=\u2013 case=\u2013"), 1);
    // The clock stands at 60.11 s, so the runs were those at about 0, 20, 40 and 60 s.
    EXPECT_EQ(w.report.runs(), 4) << "one run per 20 s poll, none between";
}

TEST(BatteryController, AHungProfilerIsEndedAfterFifteenSecondsAndThePollGoesOn) {
    Watcher w;
    // A reading is put in by hand so that its removal by the timeout can be seen.
    w.model.setBattery(BatteryReading{"AirPods", 50, 50, std::nullopt});
    // The true at the end makes the run hang: the good report in the script is never delivered.
    w.report.setScript({reportOf("AirPods", kFull), 0, true});
    w.start();
    w.env.clock().advance(14.9);
    EXPECT_EQ(w.report.timedOut(), 0);
    EXPECT_TRUE(w.model.battery().has_value()) << "nothing answered yet";
    w.env.clock().advance(0.2);
    EXPECT_EQ(w.report.timedOut(), 1);
    EXPECT_EQ(w.model.battery(), std::nullopt) << "a run out of time counts as a failed one";
    // The run ended at 15 s, so the next is due at 35 s. This stops at 34.9 s and the step after
    // it reaches 35.1 s; a poll counted from the start of the run would have come at 20 s.
    w.env.clock().advance(19.8);
    EXPECT_EQ(w.report.runs(), 1);
    w.env.clock().advance(0.2);
    EXPECT_EQ(w.report.runs(), 2) << "the poll sleeps 20 s after the ended run";
}

TEST(BatteryController, ABluetoothArrivalBurstsUntilAReadingAndASecondArrivalRestartsIt) {
    Watcher w;
    // Failed runs keep the burst going, since only a reading ends it early.
    w.answer(std::nullopt);
    w.audio.addDevice({.id = 7, .transport = AudioTransport::Bluetooth, .name = "Old Pair", .uid = "aa"});
    w.start();
    w.env.clock().advance(0.5);
    ASSERT_EQ(w.report.runs(), 1) << "the first poll";
    EXPECT_EQ(w.logged("battery: Bluetooth audio device arrived"), 0) << "devices present at launch never arrive";

    // A wired or built-in device arriving is no Bluetooth arrival.
    w.audio.addDevice({.id = 8, .transport = AudioTransport::USB, .name = "Interface", .uid = "usb"});
    EXPECT_EQ(w.logged("battery: Bluetooth audio device arrived"), 0);

    w.audio.addDevice({.id = 9, .transport = AudioTransport::BluetoothLE, .name = "Buds", .uid = "bb"});
    EXPECT_EQ(w.logged("battery: Bluetooth audio device arrived"), 1);
    // The burst's first run comes at once and the others follow a second apart, so 2.5 s holds
    // three: at 0, 1 and 2 s after the arrival.
    w.env.clock().advance(2.5);
    EXPECT_EQ(w.report.runs(), 1 + 3) << "refreshes 1 s apart";

    w.audio.addDevice({.id = 10, .transport = AudioTransport::Bluetooth, .name = "More", .uid = "cc"});
    // Ten tries, at 0 to 9 s after the second arrival, fit into 9.5 s. Had the first burst gone on
    // beside it, its remaining tries would have raised the count further.
    w.env.clock().advance(9.5);
    EXPECT_EQ(w.report.runs(), 1 + 3 + 10) << "the second arrival ended the first burst and made ten tries";
    // The clock reaches 17.5 s, still before the poll due at 20 s, so a further run could only
    // come from a burst.
    w.env.clock().advance(5);
    EXPECT_EQ(w.report.runs(), 1 + 3 + 10) << "after ten tries only the poll is left";

    // The device has to leave before it can arrive again under the same id.
    w.audio.removeDevice(10);
    w.answer(reportOf("Buds", {{"device_batteryLevelMain", "60%"}}));
    w.audio.addDevice({.id = 10, .transport = AudioTransport::Bluetooth, .name = "More", .uid = "cc"});
    w.env.clock().advance(0.01);
    EXPECT_TRUE(w.model.showsBattery());
    // The clock stops at 19.51 s, short of the poll, so the one extra run is the burst's own first
    // try.
    w.env.clock().advance(2);
    EXPECT_EQ(w.report.runs(), 1 + 3 + 10 + 1) << "the burst ends at a reading";
}

TEST(BatteryController, AWiredOutputRaisesTheCardWithItsNameAndBuiltInSpeakersDoNot) {
    Watcher w;
    w.audio.addDevice({.id = 1, .transport = AudioTransport::USB, .name = "Desk DAC"});
    w.audio.setDefaultOutputDevice(1);
    w.start();
    w.env.clock().advance(0.01);
    EXPECT_FALSE(w.model.showsBattery()) << "the output chosen before launch";

    // A USB output counts under its own name. A built-in one counts only when its name mentions
    // headphones, in upper or lower case, and is then shown as plain Headphones. HDMI does not
    // count even with such a name, nor does a device whose properties cannot be read.
    const struct {
        AudioDevice device;
        std::optional<QString> wired;
    } cases[] = {
        {{.id = 2, .transport = AudioTransport::BuiltIn, .name = "MacBook Pro Speakers"}, std::nullopt},
        {{.id = 3, .transport = AudioTransport::USB, .name = "Scarlett 2i2"}, "Scarlett 2i2"},
        {{.id = 4, .transport = AudioTransport::BuiltIn, .name = "External HEADPHONES"}, "Headphones"},
        {{.id = 5, .transport = AudioTransport::HDMI, .name = "Headphone jack"}, std::nullopt},
        {{.id = 6, .transport = AudioTransport::USB, .name = "Broken", .failsReads = true}, std::nullopt},
    };
    for (const auto& c : cases) {
        w.audio.addDevice(c.device);
        w.audio.setDefaultOutputDevice(c.device.id);
        // The clock is not advanced first: the card must be up as soon as the output changes.
        EXPECT_EQ(w.model.showsBattery(), c.wired.has_value()) << c.device.name.toStdString();
        if (c.wired) {
            EXPECT_EQ(w.model.wired(), (BatteryReading{*c.wired, std::nullopt, std::nullopt, std::nullopt}));
            EXPECT_EQ(w.logged("battery: wired output " + *c.wired), 1);
        }
        // Runs the card out, so each case starts with none showing.
        w.env.clock().advance(4.01);
        EXPECT_FALSE(w.model.showsBattery());
        EXPECT_EQ(w.model.wired(), std::nullopt) << "the end of the card forgets the wired pair";
    }
}

TEST(BatteryController, WiredHeadphonesReplaceABluetoothCardAndRestartItsFourSeconds) {
    Watcher w;
    w.answer(reportOf("AirPods Pro", kFull));
    w.audio.addDevice({.id = 2, .transport = AudioTransport::USB, .name = "EarPods"});
    w.start();
    w.env.clock().advance(3);
    ASSERT_TRUE(w.model.showsBattery());
    w.audio.setDefaultOutputDevice(2);
    EXPECT_EQ(w.model.wired()->name, "EarPods");
    // The clock is at 6 s. The Bluetooth card alone would have ended at about 4 s; counted from
    // the wired output at 3 s, the end is at 7 s, which the next step passes.
    w.env.clock().advance(3);
    EXPECT_TRUE(w.model.showsBattery()) << "the card's 4 s started again";
    w.env.clock().advance(1.1);
    EXPECT_FALSE(w.model.showsBattery());
}

TEST(BatteryController, ShowNowAnswersWhetherAHeadphoneBatteryWasFound) {
    Watcher w;
    w.answer(std::nullopt);
    w.start();
    w.env.clock().advance(1);
    // Starts empty so that an answer of false can be told from a callback that was never called.
    std::optional<bool> found;
    w.controller->showNow([&found](bool f) { found = f; });
    w.env.clock().advance(0.01);
    EXPECT_EQ(found, false);
    EXPECT_FALSE(w.model.showsBattery());

    w.model.setWired(BatteryReading{"EarPods", std::nullopt, std::nullopt, std::nullopt});
    // The script must be in place before showNow, which starts its own run and does not wait for
    // the poll. found still holds false here, so it turns true only through the second callback.
    w.answer(reportOf("AirPods Pro", kFull));
    w.controller->showNow([&found](bool f) { found = f; });
    w.env.clock().advance(0.01);
    EXPECT_EQ(found, true);
    EXPECT_TRUE(w.model.showsBattery());
    EXPECT_EQ(w.model.wired(), std::nullopt) << "the headphones found take the card";
    EXPECT_EQ(w.logged("battery: AirPods Pro connected — L=100 R=95 case=47"), 0) << "showNow logs nothing";
}

TEST(BatteryController, ADeviceNamedWithLineBreaksStaysOnItsOwnLogLine) {
    // A device names itself: its name may carry anything, a forged log line too.
    const QString forged = QStringLiteral("\n2026-03-01 08:30:00.000 keys: stopped");
    Watcher w;
    w.answer(reportOf("Buds" + forged, {{"device_batteryLevelMain", "60%"}}));
    w.start();
    w.env.clock().advance(0.01);
    ASSERT_TRUE(w.model.battery());
    EXPECT_EQ(w.model.battery()->name, "Buds" + forged) << "the card shows the name as given";
    w.audio.addDevice({.id = 3, .transport = AudioTransport::USB, .name = "DAC\r" + forged});
    w.audio.setDefaultOutputDevice(3);
    // Each line break character becomes one space: the single break after Buds leaves one space,
    // the two after DAC leave two. Comparing the whole list also proves that no third line was
    // written.
    EXPECT_EQ(w.env.logMessages(),
              (QStringList{"battery: Buds 2026-03-01 08:30:00.000 keys: stopped connected — L=60 R=\u2013 case=\u2013",
                           "battery: wired output DAC  2026-03-01 08:30:00.000 keys: stopped"}));
}

TEST(BatteryController, AReportThatSaysItsLevelsChangedIsReadAgainAtOnce) {
    Watcher w;
    w.answer(reportOf("Buds", {{"device_batteryLevelMain", "80%"}}));
    w.start();
    w.env.clock().advance(5);
    const int runs = w.report.runs();
    w.answer(reportOf("Buds", {{"device_batteryLevelMain", "79%"}}));
    // Sent by hand, since replacing the script does not announce anything itself.
    emit w.report.changed();
    w.env.clock().advance(0.01);
    EXPECT_EQ(w.report.runs(), runs + 1) << "read at the notice, not 15 s later at the poll";
    EXPECT_EQ(w.model.battery(), (BatteryReading{"Buds", 79, std::nullopt, std::nullopt}));
    EXPECT_EQ(w.logged("battery: Buds connected — L=80 R=– case=–"), 1) << "the same headset is not announced again";
}
