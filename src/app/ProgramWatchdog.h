#pragma once

#include <functional>
#include <memory>

class ActivePlayer;
class Clock;
class HangWatchdog;
class Host;
class RunningApplications;
class UrlEvents;

// The running program's hang watchdog, and the upkeep that rides on its
// looks: the running-copy lock is renewed right there, on the watchdog's
// thread, and the main thread is woken for the rest (the URL socket's upkeep,
// the media reconcile pass) only while there is something to look after: a
// URL connection is open or the server is not listening, or a player runs.
// Those keep the looks at their 2 s pace; an idle program's watchdog looks
// about once every 10 s, and the main thread's own work (a poll, a minute
// tick) brings no upkeep after it.
//
// In a recorded run (a scenario's, whose relauncher only counts) a relaunch
// is counted and the process goes on, so its state lines show the request.
class ProgramWatchdog {
public:
    // None on a virtual clock, where a quiet main thread is no hang.
    // `onMain` runs on the main thread at each upkeep it is woken for.
    static std::unique_ptr<HangWatchdog> make(Host& host, ActivePlayer& player, std::function<void()> onMain);

    // What each look does besides watching, on the watchdog's thread: renews
    // `running`'s registration, then queues the URL socket's upkeep and
    // `onMain` on the main thread at the first look (from which on the two
    // are paced by the looks alone) and later only when `urls` wants upkeep or
    // `playerRuns` says a player runs; never a second while one is queued.
    // True while one of those asks for the looks' 2 s pace.
    static std::function<bool()> upkeep(Clock& clock, RunningApplications& running, UrlEvents& urls,
                                        std::function<bool()> playerRuns, std::function<void()> onMain);
};
