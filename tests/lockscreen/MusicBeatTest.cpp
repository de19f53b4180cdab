/*
 * Checks how sound buffers become a beat level between 0 and 1, and how the live listener that
 * supplies them starts, fails and stops. The first tests call the pure functions with hand-made
 * states: measure() folds buffers into the levels, and level() chooses between the heard level and
 * a made-up beat. The later ones use Beat, which joins a MusicBeat to a simulated audio tap and a
 * clock moved by hand, so that elapsed time and the order of system calls can be checked exactly.
 */
#include <gtest/gtest.h>

#include "base/SettingsKeys.h"
#include "lockscreen/MusicBeat.h"
#include "platform/sim/sound/SimAudioTap.h"
#include "support/TestHost.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using Levels = MusicBeat::Levels;

// A stereo buffer of `frames` frames, every sample `x`.
std::vector<std::byte> steady(float x, std::size_t frames = 1024) {
    // Two channels of four-byte floats: the default 1024 frames take 8192 bytes.
    std::vector<std::byte> bytes(frames * 2 * sizeof(float));
    for (std::size_t i = 0; i < frames * 2; ++i) std::memcpy(bytes.data() + i * sizeof(float), &x, sizeof(float));
    return bytes;
}

// The buffers are passed on as pointer and size without copying, so they have to stay alive during
// the call. An empty vector gives size 0 and possibly a null pointer.
Levels measured(const Levels& state, const std::vector<std::vector<std::byte>>& buffers, double now = 50) {
    std::vector<MusicBeat::Buffer> spans;
    for (const auto& b : buffers) spans.emplace_back(b.data(), b.size());
    return MusicBeat::measure(state, spans, now);
}

// The remaining fields keep their defaults, so the filter starts at rest. A lastSound of minus
// infinity means that nothing has been heard yet.
Levels state(float smoothed, float peak, double lastSound = -std::numeric_limits<double>::infinity()) {
    Levels s;
    s.smoothed = smoothed;
    s.peak = peak;
    s.lastSound = lastSound;
    return s;
}

}  // namespace

TEST(MusicBeat, ALoudBufferAfterResetSetsThePeakAndRisesSixtyPercent) {
    const Levels after = measured(Levels{}, {steady(0.5f)});
    // The peak jumps to the buffer's energy, so the buffer reads as full scale.
    EXPECT_GT(after.peak, 0.05f);
    // The level covers 60 % of the way from 0 to full scale.
    EXPECT_FLOAT_EQ(after.smoothed, 0.6f);
    EXPECT_EQ(after.lastSound, 50);
    // The filter's state is carried into the next buffer, so consecutive buffers are measured as
    // one sound.
    EXPECT_NE(after.bassState, 0.0f);

    // A second identical buffer: the peak holds (the energy is a little
    // higher as the filter settles) and the level keeps rising.
    const Levels again = measured(after, {steady(0.5f)}, 51);
    EXPECT_GE(again.peak, after.peak);
    // The gap left is 0.4, and 60 % of it is added: 0.6 + 0.24 = 0.84.
    EXPECT_FLOAT_EQ(again.smoothed, 0.6f + 0.4f * 0.6f);
}

// The level moves 60 % of the gap when rising and 12 % when falling: from 0.6, silence leads to
// 0.528. The peak shrinks by a factor of 0.9995 for each measurement, so 0.5 becomes 0.49975, and
// it is held at 0.02 or above.
TEST(MusicBeat, SmoothingRisesFastAndFallsSlowly) {
    struct Case {
        const char* name;
        Levels before;
        float x;
        float smoothed;
        float peak;
    };
    // A silent buffer (zeros, filter at rest) has energy 0, so v is 0; a loud
    // one above the peak has v = 1.
    const Case cases[] = {
        {"falls 12 % of the gap", state(0.6f, 0.5f), 0.0f, 0.6f - 0.6f * 0.12f, 0.5f * 0.9995f},
        {"falls from full", state(1.0f, 0.3f), 0.0f, 0.88f, 0.3f * 0.9995f},
        {"rises 60 % of the gap", state(0.2f, 0.02f), 0.5f, 0.2f + 0.8f * 0.6f, -1},
        {"peak never below 0.02", state(0.5f, 0.02f), 0.0f, 0.44f, 0.02f},
        {"peak decays to the floor", state(0.5f, 0.02001f), 0.0f, 0.44f, 0.02f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Levels after = measured(c.before, {steady(c.x)});
        EXPECT_NEAR(after.smoothed, c.smoothed, 1e-6);
        // A negative peak in the table means that the case leaves the peak unchecked.
        if (c.peak >= 0) {
            EXPECT_NEAR(after.peak, c.peak, 1e-7);
        }
    }
}

TEST(MusicBeat, ListsWithoutSamplesChangeNothing) {
    // All three fields differ from their defaults, and the whole state is compared, so a stray
    // decay of the peak or a new lastSound would show.
    const Levels before = state(0.4f, 0.3f, 12);
    EXPECT_EQ(measured(before, {}), before);
    EXPECT_EQ(measured(before, {{}, {}}), before);
    // Three bytes hold no whole sample.
    EXPECT_EQ(measured(before, {std::vector<std::byte>(3)}), before);
    // An empty buffer beside a full one: only the full one counts.
    const auto loud = steady(0.5f);
    EXPECT_EQ(measured(before, {{}, loud, {}}), measured(before, {loud}));
}

// The limit lies between 0.00049, which leaves lastSound at 10, and 0.001, which moves it to the
// given time. Quiet buffers are still measured; they just do not count as heard.
TEST(MusicBeat, OnlyMoreThanNearSilenceCountsAsSound) {
    EXPECT_EQ(measured(Levels{}, {steady(0.0004f)}).lastSound, -std::numeric_limits<double>::infinity());
    EXPECT_EQ(measured(state(0, 0.05f, 10), {steady(0.00049f)}).lastSound, 10);
    EXPECT_EQ(measured(state(0, 0.05f, 10), {steady(0.001f)}, 77).lastSound, 77);
}

TEST(MusicBeat, LevelFollowsTheSoundForTwoSecondsThenTheMadeUpBeat) {
    const double inf = std::numeric_limits<double>::infinity();
    // A quarter second after a beat the made-up level has fallen from 0.8 to about 0.066.
    const double beatAtQuarter = 0.8 * std::exp(-2.5);
    struct Case {
        const char* name;
        float smoothed;
        double lastSound;
        std::optional<double> now;
        double t;
        bool playing;
        double level;
    };
    // The heard level is used while the last sound is less than 2 s old: 98.01 at time 100 is 1.99
    // s and counts, 98 is exactly 2 s and does not. A sound later than the frame, or a frame
    // without a time, also gives the made-up beat. Not playing comes before all of this and gives
    // 0.
    const Case cases[] = {
        {"not playing", 0.7f, 99, 100, 0, false, 0},
        {"not playing, made-up", 0.7f, -inf, 100, 0, false, 0},
        {"recent sound", 0.7f, 99, 100, 0.25, true, 0.7},
        {"recent sound, clamped", 1.4f, 99, 100, 0.25, true, 1},
        {"just under 2 s", 0.7f, 98.01, 100, 0.25, true, 0.7},
        {"2 s since", 0.7f, 98, 100, 0.25, true, beatAtQuarter},
        {"never heard", 0.7f, -inf, 100, 0.25, true, beatAtQuarter},
        {"still frame", 0.7f, 99.9, std::nullopt, 0.25, true, beatAtQuarter},
        {"sound after the frame", 0.7f, 101, 100, 0.25, true, beatAtQuarter},
        {"on the beat", 0.7f, -inf, 100, 1000.5, true, 0.8},
        {"before 2001", 0.7f, -inf, 100, -0.25, true, beatAtQuarter},
        {"long before 2001", 0.7f, -inf, 100, -400000000.5, true, 0.8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(MusicBeat::level(c.smoothed, c.lastSound, c.now, c.t, c.playing), c.level, 1e-6);
    }
}

// Negative times matter here: a plain remainder would be negative for them and turn the decay into
// growth beyond 0.8.
TEST(MusicBeat, MadeUpBeatStaysWithinZeroAndOneForAnyDate) {
    for (double t : {-1e9 - 0.3, -12345.678, -0.01, 0.0, 0.49, 0.5, 3.99, 1e9 + 0.7}) {
        SCOPED_TRACE(t);
        const double l = MusicBeat::madeUpBeat(t);
        EXPECT_GE(l, 0.0);
        EXPECT_LE(l, 0.8);
    }
}

namespace {

// The host comes first because the tap is fetched from it and the beat refers to its clock and
// settings; the beat is then destroyed before them.
struct Beat {
    TestHost env;
    SimAudioTap& tap = *env.host().simulated<SimAudioTap>();
    MusicBeat beat{env.clock(), env.defaults(), tap};

    explicit Beat(bool allowed = true) {
        // Written after the beat is built, which works because the setting is not fixed at
        // construction.
        if (allowed) Settings::lockScreenRealBeat.write(env.defaults(), true);
    }
    QStringList beatLines() const { return env.logMessages().filter("beat:"); }
};

}  // namespace

// Follows one listener through start, sound, quiet and stop. The level passes from the made-up
// beat to the heard one and back.
TEST(MusicBeat, TheLiveLevelFollowsTheTapUntilTwoQuietSecondsThenTheMadeUpBeat) {
    Beat b;
    b.beat.start();
    ASSERT_TRUE(b.beat.isRunning());
    EXPECT_EQ(b.beatLines(), QStringList{"beat: listening"});
    EXPECT_NEAR(b.beat.level(0.25, true), 0.8 * std::exp(-2.5), 1e-9);
    // 2048 samples are 1024 stereo frames. The result tells whether a running reader took them.
    ASSERT_TRUE(b.tap.pushBuffers({std::vector<float>(2048, 0.5f)}));
    EXPECT_FLOAT_EQ(float(b.beat.level(0.25, true)), 0.6f);
    EXPECT_EQ(b.beat.level(0.25, false), 0);
    b.env.clock().advance(1.9);
    EXPECT_FLOAT_EQ(float(b.beat.level(0.25, true)), 0.6f);
    // Near-silence keeps the tap running but lets the made-up beat return.
    ASSERT_TRUE(b.tap.pushBuffers({std::vector<float>(2048, 0.0001f)}));
    // The loud buffer is now 1.9 + 0.2 = 2.1 s old. The quiet one did not renew lastSound, or the
    // heard level would still be used.
    b.env.clock().advance(0.2);
    EXPECT_NEAR(b.beat.level(0.25, true), 0.8 * std::exp(-2.5), 1e-9);

    // Stopped, the tap hears nothing more and the levels stay for a restart.
    const float kept = b.beat.levels().smoothed;
    b.beat.stop();
    EXPECT_FALSE(b.tap.pushBuffers({std::vector<float>(2048, 0.5f)}));
    EXPECT_EQ(b.beat.levels().smoothed, kept);
    // Nothing made for listening may outlive the stop: no tap, no aggregate and no reader.
    EXPECT_EQ(b.tap.liveTaps() + b.tap.liveAggregates() + b.tap.liveReaders(), 0);
    // A second stop has to be harmless.
    b.beat.stop();
    EXPECT_EQ(b.tap.liveTaps(), 0);
}

TEST(MusicBeat, AFailingStepIsLoggedOnceAndLeavesNothingMade) {
    struct Case {
        QString step;
        QStringList calls;  // after the failing step: the teardown
    };
    // Starting is a chain of steps, and a failure undoes what was made before it, newest first.
    // When "ioproc" fails, tap 1 and aggregate 2 exist, so the aggregate is destroyed and then the
    // tap. A failed "start" still stops the reader before destroying it.
    const Case cases[] = {
        {"tap", {"createTap"}},
        {"output", {"createTap", "defaultOutput", "destroyTap 1"}},
        {"uid", {"createTap", "defaultOutput", "deviceUid 100", "destroyTap 1"}},
        {"aggregate", {"createTap", "defaultOutput", "deviceUid 100", "createAggregate sim-output 1", "destroyTap 1"}},
        {"ioproc",
         {"createTap", "defaultOutput", "deviceUid 100", "createAggregate sim-output 1", "createReader 2",
          "destroyAggregate 2", "destroyTap 1"}},
        {"start",
         {"createTap", "defaultOutput", "deviceUid 100", "createAggregate sim-output 1", "createReader 2", "start 2 3",
          "stop 2 3", "destroyReader 2 3", "destroyAggregate 2", "destroyTap 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step.toStdString());
        Beat b;
        b.tap.fail(c.step, -42);
        b.beat.start();
        EXPECT_EQ(b.beatLines(),
                  QStringList{QStringLiteral("beat: tap failed Failure(step: \"%1\", status: -42)").arg(c.step)});
        EXPECT_EQ(b.tap.calls(), c.calls);
        EXPECT_FALSE(b.beat.isRunning());
        EXPECT_EQ(b.tap.liveTaps() + b.tap.liveAggregates() + b.tap.liveReaders(), 0);
        // A failed listener leaves the made-up beat in place, so the level does not stay at 0.
        EXPECT_NEAR(b.beat.level(0.25, true), 0.8 * std::exp(-2.5), 1e-9);
    }
}

TEST(MusicBeat, AnEmptyDeviceNameFailsAsUidWithStatusZero) {
    // A zero status is written out like any other instead of being left out.
    EXPECT_EQ((MusicBeat::Failure{"uid", 0}.text()), "Failure(step: \"uid\", status: 0)");
}

// Starting does nothing in three cases: the setting is off, taps are unsupported, or the listener
// already runs. The first two must not even touch the tap, and the last must not make a second
// one.
TEST(MusicBeat, NothingIsCalledUnlessAllowedOrWhenAlreadyRunning) {
    {
        Beat b(false);
        b.beat.start();
        b.beat.stop();
        EXPECT_TRUE(b.tap.calls().isEmpty());
    }
    {
        Beat b;
        b.tap.setSupported(false);
        b.beat.start();
        EXPECT_TRUE(b.tap.calls().isEmpty());
        EXPECT_TRUE(b.beatLines().isEmpty());
    }
    Beat b;
    b.beat.start();
    const QStringList first = b.tap.calls();
    b.beat.start();
    EXPECT_EQ(b.tap.calls(), first);
    EXPECT_EQ(b.tap.liveTaps(), 1);
}

// Asking starts the listener, and 4 s later the callback decides whether it goes on. The checks at
// 3.9 s and 4.1 s stand on either side of that moment.
TEST(MusicBeat, AskingPermissionStopsAfterFourSecondsUnlessTheBackdropShows) {
    for (const bool shows : {false, true}) {
        SCOPED_TRACE(shows);
        Beat b;
        b.beat.askPermission([shows] { return shows; });
        EXPECT_TRUE(b.beat.isRunning());
        b.env.clock().advance(3.9);
        EXPECT_TRUE(b.beat.isRunning());
        b.env.clock().advance(0.2);
        EXPECT_EQ(b.beat.isRunning(), shows);
    }
    // Gone before the 4 s: the timer finds nothing to stop.
    TestHost env;
    Settings::lockScreenRealBeat.write(env.defaults(), true);
    auto& tap = *env.host().simulated<SimAudioTap>();
    {
        // Destroyed at the end of this block while the clock lives on, so the 4 s timer comes due
        // after its owner has gone.
        MusicBeat beat(env.clock(), env.defaults(), tap);
        beat.askPermission({});
    }
    env.clock().advance(5);
    EXPECT_EQ(tap.liveTaps(), 0);
}
