#pragma once

#include <functional>
#include <memory>

class ActivePlayer;
class HangWatchdog;
class Host;

// The running program's hang watchdog, and the upkeep that rides on its look
// every 2 s: the running-copy lock is renewed right there, on the watchdog's
// thread, and the main thread is woken for the rest (the URL socket's upkeep,
// the media reconcile pass) only when it has something to look after: it
// worked since the last upkeep, a URL connection is open, or a player runs.
// An idle program wakes nothing but the watchdog.
class ProgramWatchdog {
public:
    // None on a virtual clock, where a quiet main thread is no hang.
    // `onMain` runs on the main thread at each upkeep it is woken for.
    static std::unique_ptr<HangWatchdog> make(Host& host, ActivePlayer& player, std::function<void()> onMain);
};
