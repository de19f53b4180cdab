/*
 * Checks the lyric time worked out for a frame: a track's live position, held at its duration,
 * less the stored offset and a fixed delay when sound goes to classic Bluetooth. The route helper
 * sets up the simulated output and track builds a NowPlaying anchored relative to a frame time, so
 * expected values are plain arithmetic. Time comes from the host's virtual clock, which moves only
 * when a test advances it. Later tests change the output through scenario events instead, first
 * with a player in the test, then through a scenario run whose state lines are read back as JSON.
 */
#include "base/SettingsKeys.h"
#include "model/lyrics/LyricClock.h"
#include "model/lyrics/LyricsTiming.h"
#include "model/media/NowPlaying.h"
#include "platform/scenario/ScenarioPlayer.h"
#include "platform/sim/sound/SimAudioHardware.h"
#include "support/ScenarioRun.h"
#include "support/TestHost.h"
#include "support/TestTracks.h"
#include "ui/FrameTime.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace {

// The one device id that route adds and removes, so each call replaces the previous output rather
// than adding a second one.
constexpr AudioDeviceID kOutput = 7;

// Makes `transport` the default output; none: no output device at all.
void route(TestHost& env, std::optional<AudioTransport> transport, bool failsReads = false) {
    SimAudioHardware& audio = env.host().audioHardware();
    // Removal comes first for two reasons: a call without a transport must leave no device behind,
    // and a device added again under the same id must not keep the transport or read failure of
    // the call before.
    audio.removeDevice(kOutput);
    if (!transport) return;
    audio.addDevice({.id = kOutput, .transport = *transport, .failsReads = failsReads});
    audio.setDefaultOutputDevice(kOutput);
}

// A 200 s track at `position`, anchored `anchorAgo` seconds before `frame`.
NowPlaying track(bool playing, double position, double frame, double anchorAgo) {
    NowPlaying t = TestTracks::song(playing);
    t.position = position;
    // A negative anchorAgo puts the anchor after the frame: with -5 the track is anchored 5 s in
    // the future.
    t.anchoredAt = FrameTime::toDateTime(frame - anchorAgo);
    return t;
}

}  // namespace

// A device whose transport can't be read counts as not Bluetooth, even if it was added as
// Bluetooth, and so does having no device. Bluetooth LE is a separate transport and doesn't count
// either.
TEST(LyricsTiming, OnlyClassicBluetoothCounts) {
    TestHost env;
    const struct {
        const char* what;
        std::optional<AudioTransport> transport;
        bool failsReads;
        bool bluetooth;
    } cases[] = {
        {"bluetooth", AudioTransport::Bluetooth, false, true},
        {"bluetooth LE", AudioTransport::BluetoothLE, false, false},
        {"built in", AudioTransport::BuiltIn, false, false},
        {"usb", AudioTransport::USB, false, false},
        {"airplay", AudioTransport::AirPlay, false, false},
        {"unknown", AudioTransport::Unknown, false, false},
        {"no output device", std::nullopt, false, false},
        {"a bluetooth device whose read fails", AudioTransport::Bluetooth, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        route(env, c.transport, c.failsReads);
        EXPECT_EQ(LyricsTiming::outputIsBluetooth(env.host().audioHardware()), c.bluetooth);
    }

    // The default output naming a device that has gone.
    route(env, AudioTransport::Bluetooth);
    // No device was added under 99, so the lookup finds nothing although device 7 is still
    // attached and is Bluetooth.
    env.host().audioHardware().setDefaultOutputDevice(99);
    EXPECT_FALSE(LyricsTiming::outputIsBluetooth(env.host().audioHardware()));
}

TEST(LyricClock, LivePositionLessOffsetAndBluetoothDelay) {
    TestHost env;
    const LyricClock clock(env.defaults(), env.host().audioHardware());
    // One frame time serves both the anchors and the question, and the clock isn't advanced in the
    // loop, so the elapsed time is exactly the anchorAgo of the case.
    const double frame = FrameTime::now(env.clock());
    const struct {
        const char* what;
        NowPlaying track;
        std::optional<double> offset;
        std::optional<AudioTransport> output;
        double expected;
    } cases[] = {
        {"playing, anchored 10 s ago", track(true, 30, frame, 10), {}, AudioTransport::BuiltIn, 40},
        {"playing, anchored in the future", track(true, 30, frame, -5), {}, AudioTransport::BuiltIn, 30},
        {"paused long after the anchor", track(false, 30, frame, 100), {}, AudioTransport::BuiltIn, 30},
        {"held at the duration, then the offset", track(true, 195, frame, 10), 0.5, AudioTransport::BuiltIn, 199.5},
        {"no duration, no cap",
         [&] {
             NowPlaying t = track(true, 195, frame, 10);
             t.duration = 0;
             return t;
         }(),
         {},
         AudioTransport::BuiltIn,
         205},
        {"paused, offset 0.5, on Bluetooth", track(false, 30, frame, 0), 0.5, AudioTransport::Bluetooth, 29.32},
        {"a negative offset shows lines earlier", track(false, 30, frame, 0), -1.25, {}, 31.25},
        {"Bluetooth LE has no delay", track(false, 30, frame, 0), {}, AudioTransport::BluetoothLE, 30},
        {"no output device, no delay", track(false, 30, frame, 0), {}, {}, 30},
        {"Bluetooth alone", track(true, 30, frame, 2), {}, AudioTransport::Bluetooth, 31.82},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The settings outlive each pass, so a case without an offset has to remove the one an
        // earlier case wrote.
        if (c.offset)
            Settings::lyricsOffset.write(env.defaults(), *c.offset);
        else
            Settings::lyricsOffset.remove(env.defaults());
        route(env, c.output);
        EXPECT_NEAR(clock.at(c.track, frame), c.expected, 1e-9);
    }
}

// The clock is built once, before any offset or output is set, and is expected to follow each
// later change. A value or route kept from construction would fail here.
TEST(LyricClock, ReadsTheSettingAndTheRouteAtEveryCall) {
    TestHost env;
    const LyricClock clock(env.defaults(), env.host().audioHardware());
    const double frame = FrameTime::now(env.clock());
    const NowPlaying paused = track(false, 30, frame, 0);
    route(env, AudioTransport::BuiltIn);
    EXPECT_DOUBLE_EQ(clock.at(paused, frame), 30);

    Settings::lyricsOffset.write(env.defaults(), 0.5);
    EXPECT_DOUBLE_EQ(clock.at(paused, frame), 29.5);
    route(env, AudioTransport::Bluetooth);
    EXPECT_NEAR(clock.at(paused, frame), 29.32, 1e-9);
    // The lag is what at() takes off a live position: 0.5 offset plus 0.18 for Bluetooth.
    EXPECT_NEAR(clock.lag(), 0.68, 1e-9);

    // A value that is not a number reads as no offset; a whole number is a number.
    const QVariant stored[] = {QString("0.5"), true, QVariant(std::numeric_limits<double>::quiet_NaN()),
                               QVariant(std::numeric_limits<double>::infinity())};
    // The output is still Bluetooth from above, so with the offset ignored only 0.18 comes off: 30
    // - 0.18 = 29.82. Numeric text and a bool are not converted, and NaN or infinity must not
    // reach the result.
    for (const auto& value : stored) {
        SCOPED_TRACE(value.toString().toStdString());
        env.defaults().set(Settings::lyricsOffset.text(), value);
        EXPECT_NEAR(clock.at(paused, frame), 29.82, 1e-9);
    }
    // An integer is accepted, so the lag becomes 2 + 0.18 = 2.18 and the paused track reads 27.82.
    env.defaults().set(Settings::lyricsOffset.text(), qint64(2));
    EXPECT_NEAR(clock.at(paused, frame), 27.82, 1e-9);

    // As the virtual clock moves on, a playing track's lyric time moves with it.
    const NowPlaying playing = track(true, 30, frame, 0);
    // The offset of 2 and the Bluetooth output still apply, hence the 2.18 taken from 30 + 1.5.
    env.clock().advance(1.5);
    EXPECT_NEAR(clock.at(playing, FrameTime::now(env.clock())), 31.5 - 2.18, 1e-9);
}

// The live call shows that both an offset and a Bluetooth delay are in force, 0.68 s together. The
// static still() takes neither a track nor the settings, so 250 comes back unchanged even though
// the live track stops at 200.
TEST(LyricClock, AStillPictureUsesItsTimeAsItIs) {
    TestHost env;
    Settings::lyricsOffset.write(env.defaults(), 0.5);
    route(env, AudioTransport::Bluetooth);
    const LyricClock clock(env.defaults(), env.host().audioHardware());
    const double frame = FrameTime::now(env.clock());
    const NowPlaying playing = track(true, 195, frame, 30);  // capped at 200 while live
    EXPECT_NEAR(clock.at(playing, frame), 200 - 0.68, 1e-9);
    EXPECT_EQ(LyricClock::still(12.345), 12.345) << "no offset, no delay, no cap";
    EXPECT_EQ(LyricClock::still(250), 250);
}

TEST(LyricClock, AScenarioSwitchesTheRouteItReads) {
    TestHost env;
    QStringList reports;
    // The callback appends to reports by reference, so the list is declared before the player and
    // outlives it.
    ScenarioPlayer player(env.clock(), [&](const QString& text) { reports.append(text); });
    player.bindHost(env.host());
    ASSERT_TRUE(player.loadJson(R"({"events": [
        {"at": 1, "event": "audioOutput", "transport": "bluetooth"},
        {"at": 2, "event": "audioOutput", "transport": "bluetoothLE"},
        {"at": 3, "event": "audioOutput", "name": "Speakers", "transport": "builtIn", "volume": 0.5},
        {"at": 4, "event": "audioOutput", "transport": "bluetooth"},
        {"at": 5, "event": "audioOutput"},
        {"at": 5, "event": "audioOutput", "name": 3, "transport": "usb"}]})"));
    player.start();
    const SimAudioHardware& audio = env.host().audioHardware();
    const auto bluetooth = [&] { return LyricsTiming::outputIsBluetooth(audio); };
    // Id 0 stands for no default output, the state before the first event runs.
    ASSERT_EQ(audio.defaultOutputDevice(), 0u);
    EXPECT_FALSE(bluetooth());

    // Each advance of 1 s runs the events due at the next whole second of the scenario, so the
    // checks after it see exactly that step.
    env.clock().advance(1);
    EXPECT_TRUE(bluetooth()) << "a transport alone adds the missing output";
    const AudioDeviceID first = audio.defaultOutputDevice();
    env.clock().advance(1);
    EXPECT_FALSE(bluetooth());
    EXPECT_EQ(audio.defaultOutputDevice(), first) << "and then re-attaches that one";

    env.clock().advance(1);
    EXPECT_FALSE(bluetooth());
    const AudioDeviceID speakers = audio.defaultOutputDevice();
    // An event with a new name brings in another device and makes it the default. The next event
    // has only a transport, so it changes the speakers in place, and their volume of 0.5 survives.
    EXPECT_NE(speakers, first);
    env.clock().advance(1);
    EXPECT_TRUE(bluetooth());
    EXPECT_EQ(audio.defaultOutputDevice(), speakers);
    EXPECT_EQ(audio.device(speakers)->volume, 0.5f) << "keeping the device's controls";

    env.clock().advance(1);
    EXPECT_TRUE(bluetooth()) << "the bad events changed nothing";
    // Both events at 5 s are refused, one for having neither name nor transport, the other for a
    // name that is a number. Each gives its own report, and the route stays Bluetooth.
    EXPECT_EQ(reports.size(), 2) << reports.join("\n").toStdString();
    for (const auto& report : reports) EXPECT_TRUE(report.startsWith(R"(scenario: "audioOutput" needs "name")"));
}

TEST(LyricClock, TheProgramsStateLinesShowWhatItTakesOff) {
    TestHost env;
    // Each state event comes 0.1 s after a route change, so it records the output just set. No
    // offset is set in this scenario, which leaves the lag at 0 and then at the bare Bluetooth
    // delay.
    const ScenarioRun run = ScenarioRun::start(env.home(), R"({"events": [
        {"at": 0, "event": "audioOutput", "name": "Speakers", "transport": "builtIn"},
        {"at": 0.1, "event": "state", "label": "speakers"},
        {"at": 0.2, "event": "audioOutput", "transport": "bluetooth"},
        {"at": 0.3, "event": "state", "label": "bluetooth"}]})");
    ASSERT_EQ(run.states.size(), 2) << run.errors.toStdString();
    const QJsonObject speakers = run.states[0]["lyricClock"].toObject();
    const QJsonObject bluetooth = run.states[1]["lyricClock"].toObject();
    EXPECT_EQ(speakers["outputIsBluetooth"], false);
    EXPECT_EQ(speakers["lag"], 0.0);
    EXPECT_EQ(bluetooth["outputIsBluetooth"], true);
    EXPECT_EQ(bluetooth["lag"], LyricClock::kBluetoothDelay);
}
