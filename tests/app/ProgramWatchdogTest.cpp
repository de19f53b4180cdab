#include "app/HangWatchdog.h"
#include "app/ProgramWatchdog.h"
#include "platform/UrlEvents.h"
#include "support/TestMedia.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// A URL form whose wish for upkeep the test sets, counting the upkeeps it gets.
class CountingUrlEvents final : public UrlEvents {
public:
    void upkeep() override { ++upkeeps; }
    bool wantsUpkeep() const override { return wants.load(); }

    int upkeeps = 0;
    std::atomic<bool> wants{false};
};

}  // namespace

// The watchdog looks on its own thread; the main thread is woken for the URL
// socket's upkeep and the media reconcile pass only while one of them has
// something to look after, and only then do the looks keep their 2 s pace.
// On the virtual clock a look is a call, and the main thread's turn is the
// clock's queue run.
TEST(ProgramWatchdog, WithNoPlayerTheReconcilePassDoesNotRunAndALaunchedOneBringsItBack) {
    TestMedia media;
    TestHost& env = media.env;
    CountingUrlEvents urls;
    int passes = 0;
    const auto look = ProgramWatchdog::upkeep(
        env.clock(), env.host().runningApplications(), urls, [&] { return media.player.isRunning(); },
        [&] { ++passes; });
    bool paced = false;  // what the last look asked for
    const auto looks = [&](int count) {
        for (int i = 0; i < count; ++i) {
            paced = look();
            env.clock().advance(HangWatchdog::kLookInterval);
        }
    };

    looks(1);
    EXPECT_EQ(passes, 1) << "the first look hands the passes to the looks";
    EXPECT_EQ(urls.upkeeps, 1);
    // The main thread's own work between looks (a poll that answered, a
    // minute tick) brings no upkeep either.
    int work = 0;
    TimerHandle poll = env.clock().every(3, [&] { ++work; });
    looks(10);
    EXPECT_GT(work, 0);
    EXPECT_EQ(passes, 1) << "no player: a minute of looks, no pass";
    EXPECT_EQ(urls.upkeeps, 1);
    EXPECT_FALSE(paced) << "nothing asks for the 2 s pace";

    env.host().runningApplications().launch(QStringLiteral("com.spotify.client"));
    looks(3);
    EXPECT_EQ(passes, 4) << "a running player gets a pass at every look";
    EXPECT_TRUE(paced) << "and keeps the looks at 2 s";
    look();
    look();
    env.clock().runPending();
    EXPECT_EQ(passes, 5) << "never a second while one waits for the main thread";

    env.host().runningApplications().terminate(QStringLiteral("com.spotify.client"));
    looks(5);
    EXPECT_EQ(passes, 5) << "the player quit: the passes stop again";
    EXPECT_FALSE(paced);

    urls.wants = true;  // a connection open, or the server closed
    looks(2);
    EXPECT_EQ(urls.upkeeps, 7) << "each upkeep of the socket comes with the pass, as before";
    EXPECT_TRUE(paced);
    urls.wants = false;
    looks(2);
    EXPECT_EQ(urls.upkeeps, 7);
    poll.cancel();
}
