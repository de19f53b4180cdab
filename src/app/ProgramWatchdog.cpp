#include "app/ProgramWatchdog.h"

#include "app/HangWatchdog.h"
#include "app/MainLoopStamp.h"
#include "media/ActivePlayer.h"
#include "platform/Clock.h"
#include "platform/Host.h"
#include "platform/RunningApplications.h"
#include "platform/UrlEvents.h"

#include <atomic>

std::unique_ptr<HangWatchdog> ProgramWatchdog::make(Host& host, ActivePlayer& player, std::function<void()> onMain) {
    Clock& clock = host.clock();
    if (clock.isVirtual()) return nullptr;
    auto stamp = std::make_shared<MainLoopStamp>([&clock] { return clock.monotonic(); });
    auto environment = HangWatchdog::programEnvironment(clock, host.screenLock(), host.defaults(), stamp);
    struct Upkeep {
        std::atomic<double> endedAt{-1.0};  // monotonic; before any upkeep, none
        std::atomic<bool> queued{false};
    };
    auto upkeep = std::make_shared<Upkeep>();
    environment.onTick = [stamp, upkeep, &clock, &running = host.runningApplications(), &urls = host.urlEvents(),
                          &player, onMain = std::move(onMain)] {
        running.renewOwnRegistration();
        const bool first = upkeep->endedAt.load() < 0;
        if (!(first || stamp->lastWoke() > upkeep->endedAt.load() || urls.wantsUpkeep() || player.isRunning())) return;
        if (upkeep->queued.exchange(true)) return;
        clock.onMain([upkeep, &clock, &urls, onMain] {
            urls.upkeep();
            onMain();
            upkeep->endedAt.store(clock.monotonic());
            upkeep->queued.store(false);
        });
    };
    return std::make_unique<HangWatchdog>(std::move(environment));
}
