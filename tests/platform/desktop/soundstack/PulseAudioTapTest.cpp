#include "base/SettingsKeys.h"
#include "lockscreen/MusicBeat.h"
#include "platform/desktop/soundstack/PulseAudioTap.h"
#include "support/PulseSession.h"
#include "support/PumpUntil.h"
#include "support/TestHost.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

// The lock screen's beat listening to a real sound server's output: a
// private daemon with a null sink, another program playing into it.

namespace {

// `seconds` of a stereo sine, interleaved float32.
QByteArray tone(double amplitude, double hz, double seconds) {
    const int frames = int(seconds * PulseAudioTap::kRate);
    QByteArray bytes(frames * 2 * int(sizeof(float)), Qt::Uninitialized);
    auto* samples = reinterpret_cast<float*>(bytes.data());
    for (int i = 0; i < frames; ++i)
        samples[2 * i] = samples[2 * i + 1] =
            float(amplitude * std::sin(2 * std::numbers::pi * hz * i / PulseAudioTap::kRate));
    return bytes;
}

QStringList beatLines(const TestHost& env) { return env.logMessages().filter("beat: "); }

}  // namespace

TEST(PulseAudioTap, AToneIntoTheOutputRaisesTheLevelAndSilenceLetsItFallBack) {
    PulseSession pulse({"sink_name=speakers"});
    START_PULSE(pulse);
    if (QStandardPaths::findExecutable("pacat").isEmpty())
        GTEST_SKIP() << "pacat is not installed (Debian package \"pulseaudio-utils\"; scripts/deps.sh)";
    TestHost env;
    Settings::lockScreenRealBeat.write(env.defaults(), true);
    PulseAudioTap tap(pulse.server());
    MusicBeat beat(env.clock(), env.defaults(), tap);

    beat.start();
    ASSERT_TRUE(beat.isRunning()) << beatLines(env).join("\n").toStdString();
    EXPECT_EQ(beatLines(env), QStringList{"beat: listening"});

    // Another program plays a bass tone: the level follows it, not the made-up beat.
    const auto player = pulse.play("speakers", tone(0.5, 80, 4), PulseAudioTap::kRate);
    ASSERT_TRUE(player);
    ASSERT_TRUE(pumpUntil(env, [&] { return beat.levels().smoothed > 0.5f; })) << "the tone was never heard";
    const double t = 800000000.25;  // where the made-up beat is far from 0.5
    EXPECT_GT(beat.level(t, true), 0.5);
    EXPECT_EQ(beat.level(t, false), 0) << "paused";

    // The tone ends and the output plays silence: the level falls, and two
    // quiet seconds later the made-up beat is back although the tap runs.
    player->kill();
    player->waitForFinished();
    ASSERT_TRUE(pumpUntil(env, [&] { return beat.levels().smoothed < 0.05f; })) << "the silence was never heard";
    env.clock().advance(2.5);
    EXPECT_NEAR(beat.level(t, true), MusicBeat::madeUpBeat(t), 1e-9);
    EXPECT_TRUE(beat.isRunning());

    beat.stop();
    EXPECT_FALSE(beat.isRunning());
    // Stopped, nothing more is heard: the levels stay as they were.
    const MusicBeat::Levels stopped = beat.levels();
    const auto again = pulse.play("speakers", tone(0.5, 80, 0.5), PulseAudioTap::kRate);
    ASSERT_TRUE(again);
    again->waitForFinished();
    EXPECT_EQ(beat.levels(), stopped);
}

TEST(PulseAudioTap, EachMissingPieceFailsItsStepOnceAndTheBeatStaysMadeUp) {
    // No server at all: "tap". A server without any output: "output".
    PulseSession noOutputs;
    START_PULSE(noOutputs);
    QTemporaryDir nowhere;
    const struct {
        const char* step;
        QString server;
    } cases[] = {
        {"tap", "unix:" + nowhere.path() + "/no-server"},
        {"output", noOutputs.server()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        TestHost env;
        Settings::lockScreenRealBeat.write(env.defaults(), true);
        PulseAudioTap tap(c.server);
        MusicBeat beat(env.clock(), env.defaults(), tap);
        beat.start();
        EXPECT_FALSE(beat.isRunning());
        const QStringList lines = beatLines(env);
        ASSERT_EQ(lines.size(), 1) << lines.join("\n").toStdString();
        const QString expected = QStringLiteral("beat: tap failed Failure(step: \"%1\", status: ").arg(c.step);
        EXPECT_TRUE(lines[0].startsWith(expected)) << lines[0].toStdString();
        EXPECT_FALSE(lines[0].endsWith("status: 0)")) << "a status is libpulse's error number";
        EXPECT_NEAR(beat.level(0.25, true), 0.8 * std::exp(-2.5), 1e-9);
        // Torn down: a later try goes through every step again, and fails the same.
        beat.start();
        EXPECT_EQ(beatLines(env).size(), 2);
    }
}
