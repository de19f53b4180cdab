#include "platform/desktop/QuitSignals.h"
#include "support/TestHost.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QList>

#include <gtest/gtest.h>

#include <signal.h>

namespace {

// Runs the event loop until `calls` holds `count` signals, or a generous limit passes.
void waitFor(const QList<int>& calls, qsizetype count) {
    const QDeadlineTimer limit(10000);
    while (calls.size() < count && !limit.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

}  // namespace

// A quit signal reaches the handler on the main thread, from the event loop;
// another one while the quit is under way (the session's end sends SIGHUP
// beside SIGTERM) neither ends the process nor calls the handler again. Once
// gone, the signals' earlier dispositions are back.
TEST(QuitSignals, TheFirstSignalReachesTheHandlerAndAnotherDuringTheQuitIsLetPass) {
    TestHost env;
    struct sigaction before {};
    ::sigaction(SIGHUP, nullptr, &before);
    QList<int> calls;
    {
        QuitSignals quitSignals([&calls](int signal) { calls.append(signal); });
        ASSERT_TRUE(quitSignals.isInstalled());
        ::raise(SIGTERM);
        EXPECT_TRUE(calls.isEmpty()) << "nothing runs inside the handler";
        waitFor(calls, 1);
        EXPECT_EQ(calls, QList<int>{SIGTERM});
        ::raise(SIGHUP);
        ::raise(SIGINT);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        EXPECT_EQ(calls, QList<int>{SIGTERM}) << "the quit is already under way";
        EXPECT_EQ(QuitSignals::name(SIGTERM), "SIGTERM");
        EXPECT_EQ(QuitSignals::name(SIGHUP), "SIGHUP");
    }
    struct sigaction after {};
    ::sigaction(SIGHUP, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}
