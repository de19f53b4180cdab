#pragma once

#include "platform/Threads.h"

// Real threads with the stack size asked for, detached; real-time waits.
class RealThreads final : public Threads {
public:
    bool runWithDeadline(std::function<void()> work, std::function<void()> then, std::size_t stackBytes,
                         double seconds) override;
    void stall(double seconds) override;
};
