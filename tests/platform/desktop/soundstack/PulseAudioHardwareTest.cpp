/*
 * Runs the sound output code against a private PulseAudio server, then with no server, and last
 * checks the choice of transport alone. In the live test, pactl plays another program: it changes
 * levels, the default output and the list of sinks. The server's notices come back through the
 * event loop, where signal spies wait for them. The order of the steps matters, as the counts of
 * notices carry on from one step to the next.
 */
#include "platform/desktop/soundstack/PulseAudioHardware.h"
#include "support/PulseSession.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Device ids are not known in advance, so tests look them up by the name shown to the user. The
// result is 0 when no device has that name; the first match wins when several do.
AudioDeviceID named(const PulseAudioHardware& audio, const QString& name) {
    for (const AudioDeviceID device : audio.devices())
        if (audio.name(device) == name) return device;
    return 0;
}

}  // namespace

TEST(PulseAudioHardware, ReadsTheOutputsWritesTheirLevelsAndHearsOthersChangeThem) {
    // The second sink is marked as USB by a property, the third as Bluetooth only by its name, and
    // the first by neither. The single quotes keep two properties together in one argument, and
    // the inner double quotes keep the space in the description.
    PulseSession pulse({"sink_name=speakers sink_properties=device.description=Speakers",
                        "sink_name=dac sink_properties='device.description=\"USB DAC\" device.bus=usb'",
                        "sink_name=bluez_sink.00_11_22_33_44_55.a2dp_sink sink_properties=device.description=Headset"});
    START_PULSE(pulse);
    // The daemon would choose the USB output, ranked higher.
    ASSERT_TRUE(pulse.pactl({"set-default-sink", "speakers"}));
    QStringList reports;
    PulseAudioHardware audio([&reports](const QString& line) { reports << line; }, pulse.server());
    ASSERT_TRUE(audio.isAvailable());
    EXPECT_TRUE(reports.isEmpty());

    // The devices present at launch are known once the constructor returns.
    ASSERT_EQ(audio.devices().size(), 3);
    const AudioDeviceID speakers = named(audio, "Speakers"), dac = named(audio, "USB DAC"),
                        headset = named(audio, "Headset");
    // Zero would mean that the name was not found. It is also the answer for no default output, so
    // without this check the next comparison could pass with nothing there.
    ASSERT_NE(speakers, 0u);
    EXPECT_EQ(audio.defaultOutputDevice(), speakers);
    EXPECT_EQ(audio.transportType(speakers), AudioTransport::Virtual);
    EXPECT_EQ(audio.transportType(dac), AudioTransport::USB);
    EXPECT_EQ(audio.transportType(headset), AudioTransport::Bluetooth);
    EXPECT_EQ(audio.uid(dac), "dac");
    EXPECT_EQ(audio.volume(speakers), 1.0f);
    EXPECT_EQ(audio.isMuted(speakers), false);
    EXPECT_EQ(audio.volume(99), std::nullopt) << "no such device";
    EXPECT_FALSE(audio.setVolume(99, 0.5f));

    // The spies start after the constructor, so the devices found at launch are not counted as
    // changes.
    QSignalSpy level(&audio, &AudioHardware::outputLevelChanged);
    QSignalSpy output(&audio, &AudioHardware::defaultOutputChanged);
    QSignalSpy devices(&audio, &AudioHardware::devicesChanged);

    // The program's own write is answered by the server, and its echo is no news.
    ASSERT_TRUE(audio.setVolume(speakers, 0.5f));
    ASSERT_TRUE(audio.setMuted(speakers, true));
    // Another program's change is: the one notice that follows is its alone.
    ASSERT_TRUE(pulse.pactl({"set-sink-volume", "speakers", "30%"}));
    ASSERT_TRUE(level.wait(10000));
    // PulseAudio keeps volumes as whole steps, so 30% need not come back as exactly 0.3.
    EXPECT_NEAR(*audio.volume(speakers), 0.3, 0.01);
    // The program's own mute still holds after another program changed only the volume.
    EXPECT_EQ(audio.isMuted(speakers), true);
    ASSERT_TRUE(pulse.pactl({"set-sink-mute", "speakers", "0"}));
    ASSERT_TRUE(level.wait(10000));
    // One for the other program's volume and one for its mute. The program's own two writes before
    // them added none.
    EXPECT_EQ(level.size(), 2);
    EXPECT_EQ(audio.isMuted(speakers), false);

    // A change to another output than the default is nobody's level card.
    ASSERT_TRUE(pulse.pactl({"set-sink-volume", "dac", "10%"}));
    // The default output switches elsewhere: a notice of its own, no level.
    ASSERT_TRUE(pulse.pactl({"set-default-sink", "dac"}));
    ASSERT_TRUE(output.wait(10000));
    EXPECT_EQ(audio.defaultOutputDevice(), dac);
    // The level set while this output was not the default is known all the same, though no level
    // notice was given for it.
    EXPECT_NEAR(*audio.volume(dac), 0.1, 0.01);
    // Unchanged since the mute: neither the other output's volume nor the switch of default counts
    // as a level change.
    EXPECT_EQ(level.size(), 2);

    // A headset arriving is a device-list notice, its card named as BlueZ names them.
    ASSERT_TRUE(pulse.pactl({"load-module", "module-null-sink", "sink_name=bluez_output.66_77_88_99_AA_BB.1",
                             "sink_properties=device.description=Buds"}));
    ASSERT_TRUE(devices.wait(10000));
    EXPECT_EQ(audio.devices().size(), 4);
    EXPECT_EQ(audio.transportType(named(audio, "Buds")), AudioTransport::Bluetooth);

    // The server going away leaves an empty machine, said once.
    pulse.stop();
    while (!audio.devices().isEmpty()) ASSERT_TRUE(devices.wait(10000));
    EXPECT_EQ(audio.defaultOutputDevice(), 0u);
    EXPECT_FALSE(audio.isAvailable());
    // Lets anything still queued run first, so a second report would be there to be counted.
    QCoreApplication::processEvents();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith("sound: the sound server went away")) << reports[0].toStdString();
}

TEST(PulseAudioHardware, WithoutAServerItSaysSoOnceAndAnswersAsAnEmptyMachine) {
    QTemporaryDir nowhere;
    QStringList reports;
    // The folder is new and empty, so no socket can exist at this path. The failure is reported
    // from within the constructor, before any question is asked.
    PulseAudioHardware audio([&reports](const QString& line) { reports << line; },
                             "unix:" + nowhere.path() + "/no-server");
    EXPECT_FALSE(audio.isAvailable());
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith("sound: no sound server answers (")) << reports[0].toStdString();
    EXPECT_TRUE(audio.devices().isEmpty());
    EXPECT_EQ(audio.defaultOutputDevice(), 0u);
    EXPECT_EQ(audio.volume(1), std::nullopt);
    EXPECT_FALSE(audio.setVolume(1, 0.5f));
    EXPECT_FALSE(audio.setMuted(1, true));
    // No value, rather than an empty list: the processes cannot be known without a server.
    EXPECT_EQ(audio.processes(), std::nullopt);
}

TEST(PulseAudioHardware, TellsTheTransportFromTheSinkAndItsCard) {
    using Facts = PulseAudioHardware::SinkFacts;
    // Fields left out of a row keep their defaults, so each row shows which facts are enough. A
    // Bluetooth card or the bluez API decides even under a plain name. On the PCI bus an output
    // with an HDMI port active is HDMI, while one with an internal form factor is built in. A name
    // with no other fact stays Unknown.
    const struct {
        Facts facts;
        AudioTransport transport;
    } cases[] = {
        {{.name = "bluez_sink.00_11_22_33_44_55.a2dp_sink", .cardName = "bluez_card.00_11_22_33_44_55"},
         AudioTransport::Bluetooth},
        {{.name = "bluez_output.00_11_22_33_44_55.1", .cardName = "bluez_card.00_11_22_33_44_55"},
         AudioTransport::Bluetooth},
        {{.name = "headset", .cardName = "bluez_card.00_11_22_33_44_55"}, AudioTransport::Bluetooth},
        {{.name = "x", .api = "bluez"}, AudioTransport::Bluetooth},
        {{.name = "alsa_output.usb-Focusrite-00.analog-stereo", .bus = "usb", .api = "alsa"}, AudioTransport::USB},
        {{.name = "alsa_output.pci-0000_00_1f.3.hdmi-stereo", .bus = "pci", .activePort = "hdmi-output-0"},
         AudioTransport::HDMI},
        {{.name = "alsa_output.pci-0000_00_1f.3.analog-stereo", .bus = "pci", .formFactor = "internal"},
         AudioTransport::BuiltIn},
        {{.name = "alsa_output.platform-sound.analog-stereo", .bus = "platform"}, AudioTransport::BuiltIn},
        {{.name = "speakers", .deviceClass = "abstract"}, AudioTransport::Virtual},
        {{.name = "tunnel.elsewhere"}, AudioTransport::Unknown},
    };
    // The choice depends on the facts passed in alone, so no server is started here.
    for (const auto& c : cases)
        EXPECT_EQ(PulseAudioHardware::transportOf(c.facts), c.transport) << c.facts.name.toStdString();
}
