/*
 * Tests SystemVolume against simulated audio devices. Its calls name no device: they act on
 * whatever the default output is at that moment, so a test first adds a device and makes it the
 * default, then calls SystemVolume and compares the answers with the device's own state. When
 * there is nothing to read or write, level gives nullopt, isMuted gives false and the setters
 * return false.
 */
#include "platform/sim/sound/SimAudioHardware.h"
#include "platform/sound/SystemVolume.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr AudioDeviceID kSpeakers = 42;
constexpr AudioDeviceID kHeadphones = 77;

SimAudioHardware& audio(TestHost& env) { return env.host().audioHardware(); }

// Built-in speakers at half volume, not muted, as the default output.
void addSpeakers(TestHost& env, AudioDevice speakers = {.id = kSpeakers, .volume = 0.5f, .muted = false}) {
    // The id is set here so that callers can leave it out of their braces. A second call puts a
    // new device in place of the one already held under this id.
    speakers.id = kSpeakers;
    audio(env).addDevice(speakers);
    audio(env).setDefaultOutputDevice(kSpeakers);
}

// Reads the simulated device itself, past SystemVolume, so a wrong answer there cannot hide a
// wrong write. The id must belong to a present device. A missing volume gives -1, which lies
// outside the range 0 to 1 and cannot pass for a real level.
float volumeOf(TestHost& env, AudioDeviceID id) { return audio(env).device(id)->volume.value_or(-1); }
bool mutedOf(TestHost& env, AudioDeviceID id) { return audio(env).device(id)->muted.value_or(false); }

}  // namespace

TEST(SystemVolume, ReadsAndSetsTheDefaultOutputsVolumeAndMute) {
    TestHost env;
    addSpeakers(env);
    EXPECT_EQ(SystemVolume::level(), 0.5f);
    EXPECT_FALSE(SystemVolume::isMuted());

    EXPECT_TRUE(SystemVolume::setLevel(0.8f));
    EXPECT_EQ(SystemVolume::level(), 0.8f);
    EXPECT_TRUE(SystemVolume::setMuted(true));
    EXPECT_TRUE(SystemVolume::isMuted());
    EXPECT_EQ(SystemVolume::level(), 0.8f) << "mute leaves the volume alone";
    EXPECT_TRUE(SystemVolume::setMuted(false));
    EXPECT_FALSE(SystemVolume::isMuted());
}

TEST(SystemVolume, SetLevelClampsToTheRange) {
    struct Case {
        float asked;
        float stored;
    };
    // A request of 1.4 is stored as 1.0 and one of -0.2 as 0.0, and the infinities end at the same
    // two limits. Clamping counts as success, so setLevel returns true for them all.
    for (const Case c :
         {Case{1.4f, 1.0f}, Case{-0.2f, 0.0f}, Case{0.25f, 0.25f}, Case{1.0f, 1.0f}, Case{0.0f, 0.0f},
          Case{std::numeric_limits<float>::infinity(), 1.0f}, Case{-std::numeric_limits<float>::infinity(), 0.0f}}) {
        // A new host for each case starts the volume at 0.5 again, so a value stored by the case
        // before cannot pass for this one's.
        TestHost env;
        addSpeakers(env);
        EXPECT_TRUE(SystemVolume::setLevel(c.asked)) << c.asked;
        EXPECT_EQ(volumeOf(env, kSpeakers), c.stored) << c.asked;
    }
}

TEST(SystemVolume, ANaNIsRefusedAndChangesNothing) {
    TestHost env;
    addSpeakers(env);
    // NaN compares false with both limits, so a plain clamp could let it through; it has to be
    // refused separately.
    EXPECT_FALSE(SystemVolume::setLevel(std::nanf("")));
    EXPECT_EQ(volumeOf(env, kSpeakers), 0.5f);
}

TEST(SystemVolume, WithoutADefaultOutputDeviceEverythingFails) {
    TestHost env;
    auto expectAllFail = [&](const char* when) {
        EXPECT_EQ(SystemVolume::level(), std::nullopt) << when;
        // False is also the answer for an unmuted device, which is why a muted one is added
        // further down: it would show if a device other than the default were read.
        EXPECT_FALSE(SystemVolume::isMuted()) << when;
        EXPECT_FALSE(SystemVolume::setLevel(0.3f)) << when;
        EXPECT_FALSE(SystemVolume::setMuted(false)) << when;
    };
    expectAllFail("no device at all");

    // A muted device is present, but it is not the default output.
    audio(env).addDevice({.id = kSpeakers, .volume = 0.5f, .muted = true});
    expectAllFail("no default output");
    EXPECT_EQ(volumeOf(env, kSpeakers), 0.5f);
    EXPECT_TRUE(mutedOf(env, kSpeakers));

    // The default output is unplugged.
    audio(env).setDefaultOutputDevice(kHeadphones);
    // No device was added under kHeadphones, so the default output has an id that leads to no
    // device.
    expectAllFail("the default output is gone");
}

TEST(SystemVolume, FollowsTheDefaultOutputFromCallToCall) {
    TestHost env;
    addSpeakers(env);
    audio(env).addDevice({.id = kHeadphones, .transport = AudioTransport::Bluetooth, .volume = 0.2f, .muted = true});
    EXPECT_EQ(SystemVolume::level(), 0.5f);

    audio(env).setDefaultOutputDevice(kHeadphones);
    EXPECT_EQ(SystemVolume::level(), 0.2f);
    EXPECT_TRUE(SystemVolume::isMuted());
    EXPECT_TRUE(SystemVolume::setLevel(0.9f));
    EXPECT_EQ(volumeOf(env, kHeadphones), 0.9f);
    EXPECT_EQ(volumeOf(env, kSpeakers), 0.5f) << "the former default output is not touched";
}

TEST(SystemVolume, AnOutputWithoutAMainVolumeStillMutes) {
    TestHost env;
    // Volume and mute are independent abilities: a nullopt volume makes level and setLevel fail,
    // yet the mute calls go on working.
    addSpeakers(env, {.transport = AudioTransport::HDMI, .volume = std::nullopt, .muted = false});
    EXPECT_EQ(SystemVolume::level(), std::nullopt);
    EXPECT_FALSE(SystemVolume::setLevel(0.5f));
    EXPECT_TRUE(SystemVolume::setMuted(true));
    EXPECT_TRUE(SystemVolume::isMuted());
}

TEST(SystemVolume, AnOutputWithoutMuteStillTakesAVolume) {
    TestHost env;
    addSpeakers(env, {.volume = 0.5f, .muted = std::nullopt});
    EXPECT_FALSE(SystemVolume::isMuted());
    EXPECT_FALSE(SystemVolume::setMuted(true));
    EXPECT_FALSE(SystemVolume::isMuted());
    EXPECT_TRUE(SystemVolume::setLevel(0.1f));
    EXPECT_EQ(SystemVolume::level(), 0.1f);
}

TEST(SystemVolume, FailedReadsAndRefusedWritesGiveTheFailureAnswers) {
    TestHost env;
    addSpeakers(env, {.volume = 0.5f, .muted = true, .failsReads = true});
    EXPECT_EQ(SystemVolume::level(), std::nullopt);
    EXPECT_FALSE(SystemVolume::isMuted()) << "an unreadable mute reads as not muted";

    // Replaces the unreadable speakers with ones that read well but refuse writes, so the old
    // values can be seen to survive both setters.
    addSpeakers(env, {.volume = 0.5f, .muted = false, .failsWrites = true});
    EXPECT_FALSE(SystemVolume::setLevel(0.9f));
    EXPECT_FALSE(SystemVolume::setMuted(true));
    EXPECT_EQ(SystemVolume::level(), 0.5f);
    EXPECT_FALSE(SystemVolume::isMuted());
}
