#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>

class AppleEvents;
class Clock;
class RunningApplications;
class Threads;

// Whether this program may send Apple events to one target application (the
// Automation permission), answered without holding up the caller for long.
// The system's query can stall for many seconds (a hung target, a consent
// prompt), so each query runs on a thread of its own and the caller waits only
// up to a deadline. Results are remembered and stalls back off, so that
// polling every two seconds cannot pile up stuck threads.
//
// One instance per target, kept for the life of the process. Callable from
// any thread; never throws: every outcome is a State.
class AutomationPermission : public std::enable_shared_from_this<AutomationPermission> {
public:
    struct State {
        enum class Kind : std::uint8_t { other, granted, denied, notAsked, appNotRunning };
        Kind kind = Kind::notAsked;
        qint32 code = 0;  // the system's status; meaningful for `other` only

        static constexpr State other(qint32 code) { return {Kind::other, code}; }
        static constexpr State granted() { return {Kind::granted, 0}; }
        static constexpr State denied() { return {Kind::denied, 0}; }      // the user refused
        static constexpr State notAsked() { return {Kind::notAsked, 0}; }  // sending would need consent
        static constexpr State appNotRunning() { return {Kind::appNotRunning, 0}; }
        // The state a status of the system's permission query stands for.
        static State fromStatus(qint32 status);

        bool operator==(const State& o) const { return kind == o.kind && (kind != Kind::other || code == o.code); }
        // For log lines: the case name, and the code for other ("other(-1712)").
        QString toString() const;
    };

    // The services it asks: whether the target runs, the system's permission
    // query, the time, and the threads that carry each query. They must
    // outlive it and every check thread it starts (the host's do).
    struct Services {
        RunningApplications& running;
        AppleEvents& events;
        Clock& clock;
        Threads& threads;
    };

    static std::shared_ptr<AutomationPermission> make(const QString& bundleID, const Services& services);

    const QString& bundleID() const { return m_bundleID; }

    // The permission state of the target. Blocks for at most 2 s without a
    // prompt and 60 s with one (plus the time to start a thread). A target that
    // is not running gives appNotRunning at once. Without a prompt, a granted
    // answer is kept for good, a denied one for 30 s, and after a stalled query
    // or while one still runs the last known state (or notAsked) comes back
    // without asking. With `askUser` the user may see a consent prompt; it
    // always asks the system.
    State state(bool askUser);

private:
    AutomationPermission(QString bundleID, const Services& services);
    std::optional<State> withDeadline(std::function<State()> check, double seconds);
    State lastKnown() const;  // m_lock held

    struct Cached {
        State state;
        QDateTime at;
    };

    const QString m_bundleID;
    const Services m_services;
    mutable std::mutex m_lock;       // held only to read or write the fields below
    std::optional<Cached> m_cached;  // the last check that finished in time
    QDateTime m_quietUntil;          // no unprompted check before this; invalid: the distant past
    int m_stalls = 0;                // checks in a row that missed their deadline
    int m_checksRunning = 0;         // check threads started and not yet returned
};

std::ostream& operator<<(std::ostream& out, const AutomationPermission::State& state);
