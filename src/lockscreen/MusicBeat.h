#pragma once

#include "platform/sound/AudioTap.h"

#include <QString>

#include <atomic>
#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class Clock;
class UserDefaults;

// The one number per frame that the lock screen's moving styles pulse with:
// a level from 0 to 1, taken from the loudness of the sound output when
// the tap runs and a sound was heard in the last 2 s, otherwise a made-up
// beat of 120 per minute so the styles never look dead while music plays.
//
// The tap's IO thread is the one writer of the levels and runs in real
// time: it must never wait on a lock, so every level is an atomic the
// frames read without blocking. Nothing of a buffer is kept.
class MusicBeat {
public:
    // A buffer of the tap's input as it arrived: 32-bit float samples,
    // channels interleaved; a buffer with no data is an empty span.
    using Buffer = std::span<const std::byte>;

    // The levels carried from one IO cycle to the next.
    struct Levels {
        float smoothed = 0;  // the normalised, smoothed loudness
        float peak = 0.05f;  // the running peak normalised against; never below 0.02 after a buffer
        double lastSound = -std::numeric_limits<double>::infinity();  // monotonic seconds; never yet
        float bassState = 0;                                          // the low-pass filter's state

        bool operator==(const Levels&) const = default;
    };

    // Reduces one IO cycle's buffers to the next levels; `now` is the
    // monotonic clock's reading. Buffers with no data are skipped; with no
    // sample at all the levels come back unchanged.
    static Levels measure(Levels state, std::span<const Buffer> buffers, double now);

    // The level for a frame at `t` (seconds since 1 January 2001) while the
    // track is `playing` or not. `now` is the monotonic clock at that frame,
    // or none for a still frame (a preview frozen at some date), which always
    // shows the made-up beat: a still frame has no "recent" sound.
    static double level(float smoothed, double lastSound, std::optional<double> now, double t, bool playing);

    // The made-up beat at `t`: a jump to 0.8 twice a second decaying to
    // about 0.005 before the next; 0…1 for any date, before 2001 too.
    static double madeUpBeat(double t);

    // A set-up step that failed, with the service's status.
    struct Failure {
        QString step;  // "tap", "output", "uid", "aggregate", "ioproc" or "start"
        int status = 0;
        // Failure(step: "aggregate", status: -1), as the log shows it.
        QString text() const;
    };

    // Reads "lockScreenRealBeat" at every start; `tap` and `clock` outlive it.
    MusicBeat(Clock& clock, const UserDefaults& defaults, AudioTap& tap);
    ~MusicBeat();
    MusicBeat(const MusicBeat&) = delete;
    MusicBeat& operator=(const MusicBeat&) = delete;

    // Opens the tap when the user allowed it and it is not already running;
    // a failure is logged once ("beat: tap failed Failure(…)") and leaves
    // nothing made: the made-up beat goes on. Never fails outward.
    void start();
    // Tears everything down; safe at any time and repeatedly. The levels
    // stay, so a restart resumes from them.
    void stop();
    // Right after the user switched the real beat on: starting the tap is
    // what makes the system ask. 4 s later it stops again unless
    // `backdropShows` says the lock screen needs it.
    void askPermission(std::function<bool()> backdropShows);
    bool isRunning() const { return m_reader != 0; }

    // Takes in one cycle's buffers, on the tap's IO thread only.
    void take(std::span<const Buffer> buffers);
    // The live level for a frame at `t`; never blocks.
    double level(double t, bool playing) const;
    // What the levels hold now.
    Levels levels() const;

private:
    // The levels the IO thread writes, shared with the reader block, which
    // holds them weakly: a block called late finds them gone and does nothing.
    struct Meter {
        explicit Meter(const Clock& clock) : clock(clock) {}
        void take(std::span<const Buffer> buffers);
        Levels levels() const;

        const Clock& clock;
        std::atomic<float> smoothed{0};
        std::atomic<float> peak{0.05f};
        std::atomic<double> lastSound{-std::numeric_limits<double>::infinity()};
        std::atomic<float> bassState{0};
    };

    std::optional<Failure> open();

    Clock& m_clock;
    const UserDefaults& m_defaults;
    AudioTap& m_tap;
    std::shared_ptr<Meter> m_meter;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    // Touched on the main thread only; 0 when none.
    std::uint32_t m_tapID = 0;
    std::uint32_t m_deviceID = 0;
    std::uint32_t m_reader = 0;
};
