/*
 * Drives the simulated audio hardware directly: a transport can be read while its device is
 * present, and removing the default output leaves id 0, which stands for no device.
 */
#include "platform/sim/sound/SimAudioHardware.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

TEST(AudioHardware, TellsTheDefaultOutputsTransportUntilItGoes) {
    TestHost env;
    SimAudioHardware& audio = env.host().audioHardware();
    audio.addDevice({.id = 5, .transport = AudioTransport::Bluetooth});
    // Device 6 is present but fails its reads, so its nullopt below comes from the read and not
    // from an unknown id.
    audio.addDevice({.id = 6, .transport = AudioTransport::USB, .failsReads = true});
    audio.setDefaultOutputDevice(5);
    EXPECT_EQ(audio.defaultOutputDevice(), 5u);
    EXPECT_EQ(audio.transportType(audio.defaultOutputDevice()), AudioTransport::Bluetooth);
    EXPECT_EQ(audio.transportType(6), std::nullopt) << "a failed read";
    EXPECT_EQ(audio.transportType(0), std::nullopt) << "no device";

    audio.removeDevice(5);
    EXPECT_EQ(audio.defaultOutputDevice(), 0u);
    EXPECT_EQ(audio.transportType(5), std::nullopt);
    // A device that comes back under the same id is not the default output by itself.
    audio.addDevice({.id = 5, .transport = AudioTransport::Bluetooth});
    EXPECT_EQ(audio.defaultOutputDevice(), 0u);
}
