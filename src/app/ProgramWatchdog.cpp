#include "app/ProgramWatchdog.h"

#include "app/HangWatchdog.h"
#include "app/MainLoopStamp.h"
#include "media/ActivePlayer.h"
#include "platform/Clock.h"
#include "platform/Host.h"
#include "platform/UrlEvents.h"
#include "platform/sim/SimRelauncher.h"
#include "platform/workspace/RunningApplications.h"

#include <atomic>

std::unique_ptr<HangWatchdog> ProgramWatchdog::make(Host& host, ActivePlayer& player, std::function<void()> onMain) {
    Clock& clock = host.clock();
    if (clock.isVirtual()) return nullptr;
    auto stamp = std::make_shared<MainLoopStamp>([&clock] { return clock.monotonic(); });
    auto environment =
        HangWatchdog::programEnvironment(clock, host.screenLock(), host.defaults(), host.relauncher(), stamp);
    // A recorded run's relaunch is only counted: the run goes on to show it.
    if (dynamic_cast<SimRelauncher*>(&host.relauncher())) environment.exit = [](int) {};
    environment.onTick = upkeep(
        clock, host.runningApplications(), host.urlEvents(), [&player] { return player.isRunning(); },
        std::move(onMain));
    return std::make_unique<HangWatchdog>(std::move(environment));
}

std::function<bool()> ProgramWatchdog::upkeep(Clock& clock, RunningApplications& running, UrlEvents& urls,
                                              std::function<bool()> playerRuns, std::function<void()> onMain) {
    struct State {
        std::atomic<bool> started{false};
        std::atomic<bool> queued{false};
    };
    auto state = std::make_shared<State>();
    return [state, &clock, &running, &urls, playerRuns = std::move(playerRuns), onMain = std::move(onMain)] {
        running.renewOwnRegistration();
        // Nothing else asks for the main thread: work it did since the last
        // upkeep (a poll, a minute tick) needs none, since whatever could
        // (the URL server closed while accepting) shows in wantsUpkeep().
        const bool first = !state->started.exchange(true);
        const bool wanted = urls.wantsUpkeep() || playerRuns();
        if (!(first || wanted)) return false;
        if (!state->queued.exchange(true)) {
            clock.onMain([state, &urls, onMain] {
                urls.upkeep();
                onMain();
                state->queued.store(false);
            });
        }
        return wanted;
    };
}
