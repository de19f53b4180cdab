/*
 * Turns the sound output's buffers into one pulse level for each frame. open() builds a chain of
 * tap, aggregate device and reader; the reader's callback hands the buffers to the meter, which
 * loads its atomics, runs measure() on them and stores the result. Frames read the smoothed level
 * and the time of the last sound through level(), which falls back to madeUpBeat() when no sound
 * is recent. Each id is kept as soon as it is made, so stop() can also clear up after an open()
 * that failed halfway.
 */
#include "lockscreen/MusicBeat.h"

#include "base/ScanLog.h"
#include "base/SettingsKeys.h"
#include "platform/Clock.h"
#include "platform/UserDefaults.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// Louder than this (root mean square) counts as sound rather than the
// near-silence of a paused output.
constexpr double kSilence = 0.0005;
// A level holds this long after the last sound before the made-up beat returns.
constexpr double kSoundHold = 2.0;
}  // namespace

MusicBeat::Levels MusicBeat::measure(Levels state, std::span<const Buffer> buffers, double now) {
    float b = state.bassState;
    double sumAll = 0;
    double sumBass = 0;
    std::size_t n = 0;
    for (const Buffer& buffer : buffers) {
        if (buffer.empty()) continue;
        // Whole division: trailing bytes too few for a float are ignored.
        const std::size_t samples = buffer.size() / sizeof(float);
        const std::byte* bytes = buffer.data();
        for (std::size_t i = 0; i < samples; ++i) {
            float x;
            // Copied out because a span of bytes promises no alignment for a float.
            std::memcpy(&x, bytes + i * sizeof(float), sizeof(float));
            // A one-pole low-pass: the state moves 2% of the way to each sample, so a steady 1
            // takes it from 0 to 0.02, then 0.0396. Interleaved channels pass through the same
            // filter in turn.
            b = b + (x - b) * 0.02f;
            sumBass += double(b) * b;
            sumAll += double(x) * x;
        }
        n += samples;
    }
    // Avoids dividing by zero below, and leaves the peak undecayed by an empty cycle.
    if (n == 0) return state;
    const double rms = std::sqrt(sumAll / double(n));
    const double bass = std::sqrt(sumBass / double(n));
    const double energy = 0.3 * rms + 0.7 * bass;
    state.bassState = b;
    if (rms > kSilence) state.lastSound = now;
    // The peak jumps up to a louder energy and otherwise sinks 0.05% a cycle. With peak 0.05, an
    // energy of 0.1 gives peak 0.1 and v = 1; an energy of 0.05 next gives about 0.5. The floor
    // keeps the divisor above zero.
    state.peak = float(std::max(0.02, std::max(double(state.peak) * 0.9995, energy)));
    const double v = energy / double(state.peak);
    // Quick to rise, slow to fall: from 0, v = 1 gives 0.6, then 0.84; v = 0 after that only drops
    // it to about 0.74.
    const double k = v > state.smoothed ? 0.6 : 0.12;
    state.smoothed = float(state.smoothed + (v - state.smoothed) * k);
    return state;
}

double MusicBeat::madeUpBeat(double t) {
    const double twice = 2.0 * t;
    // The fraction from the floor, so a date before 2001 still gives 0…1.
    const double phase = std::clamp(twice - std::floor(twice), 0.0, 1.0);
    // At t = 10.25 the phase is 0.5 and the level 0.8 × e^-2.5, about 0.066.
    return std::clamp(0.8 * std::exp(-5.0 * phase), 0.0, 1.0);
}

double MusicBeat::level(float smoothed, double lastSound, std::optional<double> now, double t, bool playing) {
    if (!playing) return 0;
    if (now && std::isfinite(lastSound)) {
        const double since = *now - lastSound;
        // A sound at 10 s still counts at 11.9 s but not at 12 s. A reading earlier than the last
        // sound gets the made-up beat too.
        if (since >= 0 && since < kSoundHold) return std::clamp(double(smoothed), 0.0, 1.0);
    }
    return madeUpBeat(t);
}

QString MusicBeat::Failure::text() const {
    return QStringLiteral("Failure(step: \"%1\", status: %2)").arg(step).arg(status);
}

MusicBeat::MusicBeat(Clock& clock, const UserDefaults& defaults, AudioTap& tap)
    : m_clock(clock), m_defaults(defaults), m_tap(tap), m_meter(std::make_shared<Meter>(clock)) {}

MusicBeat::~MusicBeat() { stop(); }

void MusicBeat::start() {
    if (!Settings::lockScreenRealBeat.read(m_defaults, false)) return;
    if (m_reader != 0 || !m_tap.supportsTaps()) return;
    if (const auto failure = open()) {
        ScanLog::write(QStringLiteral("beat: tap failed ") + failure->text());
        stop();
    }
}

std::optional<MusicBeat::Failure> MusicBeat::open() {
    const AudioTap::Made tap = m_tap.createTap();
    if (tap.status != 0) return Failure{"tap", tap.status};
    m_tapID = tap.id;
    const AudioTap::Made output = m_tap.defaultOutput();
    if (output.status != 0) return Failure{"output", output.status};
    QString uid;
    const int uidStatus = m_tap.deviceUid(output.id, uid);
    // An empty uid fails even when the status is 0, since the aggregate is built from it.
    if (uidStatus != 0 || uid.isEmpty()) return Failure{"uid", uidStatus};
    const AudioTap::Made device = m_tap.createAggregate(uid, m_tapID);
    if (device.status != 0) return Failure{"aggregate", device.status};
    m_deviceID = device.id;
    // The block captures the meter and not `this`; lock() keeps the meter alive for the cycle
    // being taken in.
    std::weak_ptr<Meter> meter = m_meter;
    const AudioTap::Made reader = m_tap.createReader(m_deviceID, [meter](AudioTap::Buffers buffers) {
        if (const auto m = meter.lock()) m->take(buffers);
    });
    if (reader.status != 0) return Failure{"ioproc", reader.status};
    // Kept before the device starts, so that stop() destroys the reader if starting fails.
    m_reader = reader.id;
    if (const int status = m_tap.start(m_deviceID, m_reader)) return Failure{"start", status};
    ScanLog::write(QStringLiteral("beat: listening"));
    return std::nullopt;
}

void MusicBeat::stop() {
    // Taken down in the reverse order of open(): the reader needs the device's id, and the device
    // was built on the tap. Zeroing each id makes a second call do nothing.
    if (m_reader != 0) {
        m_tap.stop(m_deviceID, m_reader);
        m_tap.destroyReader(m_deviceID, m_reader);
        m_reader = 0;
    }
    if (m_deviceID != 0) {
        m_tap.destroyAggregate(m_deviceID);
        m_deviceID = 0;
    }
    if (m_tapID != 0) {
        if (m_tap.supportsTaps()) m_tap.destroyTap(m_tapID);
        m_tapID = 0;
    }
}

void MusicBeat::askPermission(std::function<bool()> backdropShows) {
    start();
    // Expires with this object, so the delayed call can tell that `this` is gone before touching
    // it.
    std::weak_ptr<bool> alive = m_alive;
    m_clock.after(4.0, [this, alive, backdropShows = std::move(backdropShows)] {
        if (alive.expired()) return;
        // An empty function counts as "not needed". This also stops a tap that was running before
        // the call.
        if (!backdropShows || !backdropShows()) stop();
    });
}

void MusicBeat::take(std::span<const Buffer> buffers) { m_meter->take(buffers); }

double MusicBeat::level(double t, bool playing) const {
    if (!playing) return 0;
    return level(m_meter->smoothed.load(std::memory_order_relaxed), m_meter->lastSound.load(std::memory_order_relaxed),
                 m_clock.monotonic(), t, playing);
}

MusicBeat::Levels MusicBeat::levels() const { return m_meter->levels(); }

void MusicBeat::Meter::take(std::span<const Buffer> buffers) {
    const Levels next = measure(levels(), buffers, clock.monotonic());
    // Relaxed: this thread is the one writer, and a frame that reads one
    // value from this cycle and another from the last draws nothing wrong.
    bassState.store(next.bassState, std::memory_order_relaxed);
    peak.store(next.peak, std::memory_order_relaxed);
    lastSound.store(next.lastSound, std::memory_order_relaxed);
    smoothed.store(next.smoothed, std::memory_order_relaxed);
}

MusicBeat::Levels MusicBeat::Meter::levels() const {
    Levels l;
    l.smoothed = smoothed.load(std::memory_order_relaxed);
    l.peak = peak.load(std::memory_order_relaxed);
    l.lastSound = lastSound.load(std::memory_order_relaxed);
    l.bassState = bassState.load(std::memory_order_relaxed);
    return l;
}
