/*
 * Turns one scripted event into calls on the simulated tap: a failing set-up step, a stretch of
 * silence or a stereo sine, looked for in that order, so the first one present decides and the
 * rest of the event is not read. Fields are checked before the tap is touched. Sound is computed
 * and handed over inside the handler, buffer after buffer with no waiting between them.
 */
#include "platform/scenario/AudioTapScenarioEvents.h"

#include "platform/scenario/ScenarioPlayer.h"
#include "platform/sim/ScriptedHost.h"
#include "platform/sim/sound/SimAudioTap.h"

#include <QJsonObject>

#include <cmath>
#include <numbers>
#include <vector>

namespace AudioTapScenarioEvents {

namespace {

constexpr int kRate = 48000;
constexpr int kFrames = 1024;
// A minute of sound is plenty for any scene; more is a mistake in the script.
constexpr double kMaxSeconds = 60;

// Pushes `seconds` of a stereo sine (amplitude 0: silence) a buffer at a time.
void push(SimAudioTap& tap, double amplitude, double hz, double seconds) {
    // Half a second is 24,000 frames: 23 full buffers (23,552 frames) and a last one of 448.
    const long total = std::lround(seconds * kRate);
    std::vector<float> buffer;
    for (long done = 0; done < total; done += kFrames) {
        const long frames = std::min<long>(kFrames, total - done);
        buffer.assign(std::size_t(frames) * 2, 0.0f);
        // With amplitude 0 the loop never runs and the zeros from assign() go out. Counting from
        // `done` carries the phase over from one buffer to the next, which avoids a click at each
        // boundary.
        for (long i = 0; amplitude > 0 && i < frames; ++i) {
            const double x = amplitude * std::sin(2 * std::numbers::pi * hz * double(done + i) / kRate);
            buffer[std::size_t(i) * 2] = buffer[std::size_t(i) * 2 + 1] = float(x);
        }
        // The first refused buffer ends the push; the rest of the sound is dropped, not retried.
        if (!tap.pushBuffers({buffer})) return;
    }
}

// `out` is written even when the check fails (-1 for a value that is no number), so use it only
// after a true answer.
bool seconds(const QJsonValue& value, double& out) {
    out = value.toDouble(-1);
    return value.isDouble() && std::isfinite(out) && out >= 0 && out <= kMaxSeconds;
}

void audioTap(ScenarioPlayer& scenario, ScriptedHost& host, const QJsonObject& data) {
    auto* tap = host.simulated<SimAudioTap>();
    if (!tap) return scenario.badField("audioTap", "tap", "the simulated tap (this run hears the real one)");
    if (data.contains("fail")) {
        const QString step = data["fail"].toString();
        if (!SimAudioTap::steps().contains(step))
            return scenario.badField("audioTap", "fail",
                                     "one of \"tap\", \"output\", \"uid\", \"aggregate\", \"ioproc\", \"start\"");
        if (!data["status"].isDouble()) return scenario.badField("audioTap", "status", "a whole number");
        return tap->fail(step, data["status"].toInt());
    }
    if (data.contains("silence")) {
        double s = 0;
        if (!seconds(data["silence"], s)) return scenario.badField("audioTap", "silence", "seconds, 0 to 60");
        return push(*tap, 0, 0, s);
    }
    if (!data["tone"].isObject())
        return scenario.badField("audioTap", "tone",
                                 "{\"amplitude\", \"hz\", \"seconds\"}, or \"silence\" or \"fail\"");
    const QJsonObject tone = data["tone"].toObject();
    const double amplitude = tone["amplitude"].toDouble(-1);
    if (!tone["amplitude"].isDouble() || !(amplitude >= 0 && amplitude <= 1))
        return scenario.badField("audioTap", "tone.amplitude", "0 to 1");
    const double hz = tone["hz"].toDouble(-1);
    // Half the sample rate is the limit, because a higher sine would fold back and sound as a
    // lower one.
    if (!tone["hz"].isDouble() || !(hz > 0 && hz < kRate / 2.0))
        return scenario.badField("audioTap", "tone.hz", "above 0 and below 24000");
    double s = 0;
    if (!seconds(tone["seconds"], s)) return scenario.badField("audioTap", "tone.seconds", "seconds, 0 to 60");
    push(*tap, amplitude, hz, s);
}

}  // namespace

void bind(ScenarioPlayer& scenario, ScriptedHost& host) {
    // The handler keeps references, so the host must live as long as the scenario can still play
    // events.
    scenario.on("audioTap", [&scenario, &host](const QJsonObject& data) { audioTap(scenario, host, data); });
}

}  // namespace AudioTapScenarioEvents
