#pragma once

#include <cstddef>
#include <functional>

// Blocking calls to other applications that must not hold up their caller for
// long: each runs on a thread of its own and the caller waits for it only up
// to a deadline. The program uses real threads on real time (RealThreads); on
// a virtual clock the same threads run, but their waits and stalls are counted
// in virtual time (SimThreads), so a test sees a stuck call meet its deadline
// without waiting.
class Threads {
public:
    virtual ~Threads() = default;

    // Starts `work` on a new thread with a stack of `stackBytes` and waits up
    // to `seconds` for it to return. `then` runs on that thread right after
    // `work`, whether or not anybody still waits. True when `work` returned in
    // time; its writes are then visible to the caller. False when the deadline
    // passed first (the thread is not cancelled and keeps running) or when no
    // thread could be started (then `then` has already run and `work` never
    // will).
    virtual bool runWithDeadline(std::function<void()> work, std::function<void()> then, std::size_t stackBytes,
                                 double seconds) = 0;

    // Holds up the calling thread for `seconds`: how a simulated service stands
    // for an answer that is slow to come. An infinite stall lasts until the
    // host goes away.
    virtual void stall(double seconds) = 0;
};
