/*
 * Checks what bounds a blocking download: its size, its time, where a redirect may lead and how
 * long the network thread lives. A test sets the server's routes, starts a download with fetch(),
 * which gives back a future, and collects the answer with wait(), which keeps the clock and events
 * moving until the future is ready.
 */
#include "media/BackgroundWeb.h"
#include "platform/scenario/LoopbackHttpServer.h"
#include "support/PumpUntil.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <future>

namespace {

constexpr qint64 kLimit = 64 * 1024;

// Background downloads against a loopback server. The caller blocks, so it
// runs on a thread of its own while the test's thread moves the clock.
struct World {
    World() { EXPECT_TRUE(server.listen()); }

    std::future<BackgroundWeb::Answer> fetch(const QString& path) {
        // The URL is built here and captured by value, since `path` may be gone by the time the
        // thread runs.
        const QUrl url(server.baseUrl().toString() + path);
        return std::async(std::launch::async, [this, url] { return web.get(url); });
    }
    // Polls with a zero wait, because blocking on the future would stop the pumping the download
    // may depend on. get() empties the future, so each one can be waited for once.
    BackgroundWeb::Answer wait(std::future<BackgroundWeb::Answer>& answer) {
        EXPECT_TRUE(
            pumpUntil(env, [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        return answer.get();
    }

    TestHost env;
    LoopbackHttpServer server;
    QStringList log;
    // Declared last, so it is destroyed first, while the clock and the log it writes to still
    // exist. The 30 is the deadline in seconds.
    BackgroundWeb web{env.clock(), kLimit, 30, [this](const QString& line) { log.append(line); }};
};

LoopbackHttpServer::Route body(QByteArray bytes) {
    LoopbackHttpServer::Route route;
    route.body = std::move(bytes);
    return route;
}

}  // namespace

TEST(BackgroundWeb, AnAnswerPastTheLimitIsCutOffWithOrWithoutItsLength) {
    World w;
    // The limit itself is allowed: 65536 bytes arrive whole, 65537 fail, whether or not the length
    // is announced.
    auto route = body(QByteArray(kLimit + 1, 'x'));
    w.server.setRoute("/framed", route);
    route.unframed = true;
    w.server.setRoute("/unframed", route);
    w.server.setRoute("/fits", body(QByteArray(kLimit, 'x')));
    for (const char* path : {"/framed", "/unframed"}) {
        auto answer = w.fetch(path);
        EXPECT_FALSE(w.wait(answer).reached) << path;
    }
    auto fits = w.fetch("/fits");
    const auto answer = w.wait(fits);
    EXPECT_TRUE(answer.reached);
    EXPECT_EQ(answer.body.size(), kLimit);
}

TEST(BackgroundWeb, AnAnswerThatNeverEndsMeetsTheDeadlineOnTheClock) {
    World w;
    auto endless = body("the first bytes and no more");
    endless.endless = true;
    w.server.setRoute("/drip", endless);
    auto answer = w.fetch("/drip");
    // The clock may move only once the server has the request; sooner, the 29 s could pass before
    // the download began.
    ASSERT_TRUE(pumpUntil(w.env, [&] { return !w.server.requests().isEmpty(); }));
    w.env.clock().advance(29);
    EXPECT_EQ(answer.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    w.env.clock().advance(1);
    EXPECT_FALSE(w.wait(answer).reached);
    // The deadline leaves no timer behind once it has ended the download.
    EXPECT_EQ(w.env.clock().scheduledCount(), 0);
}

// An idle program keeps no network thread: it starts with a transfer and ends
// a quiet spell after the last one (here a short one, waited for on the
// thread's own loop), and a later transfer starts it again.
TEST(BackgroundWeb, TheNetworkThreadEndsAQuietSpellAfterTheLastTransfer) {
    World w;
    w.server.setRoute("/a", body("a"));
    // A separate instance, to pass 0.05 s as the quiet spell. World's wait() still serves, as it
    // looks only at the future.
    BackgroundWeb web{w.env.clock(), kLimit, 30, {}, 0.05};
    const QUrl url(w.server.baseUrl().toString() + "/a");
    const auto fetch = [&] { return std::async(std::launch::async, [&web, url] { return web.get(url); }); };
    EXPECT_FALSE(web.isThreadRunning()) << "nothing fetched yet";
    auto first = fetch();
    EXPECT_TRUE(w.wait(first).reached);
    EXPECT_TRUE(pumpUntil(w.env, [&] { return !web.isThreadRunning(); }));

    auto second = fetch();
    const auto answer = w.wait(second);
    EXPECT_TRUE(answer.reached);
    EXPECT_EQ(answer.body, "a");
    EXPECT_TRUE(pumpUntil(w.env, [&] { return !web.isThreadRunning(); }));
}

TEST(BackgroundWeb, ARedirectOutOfBoundsIsRefusedAndLoggedOnce) {
    World w;
    auto out = body({});
    out.status = 302;
    // The target is plain http on another machine, which is the refused case.
    out.headers.append(qMakePair(QByteArray("Location"), QByteArray("http://192.0.2.1/cover.jpg")));
    w.server.setRoute("/out", out);
    auto in = out;
    // A relative target resolves against the loopback server, so it is http to this machine and
    // may be followed.
    in.headers = {qMakePair(QByteArray("Location"), QByteArray("/cover.jpg"))};
    w.server.setRoute("/in", in);
    w.server.setRoute("/cover.jpg", body("cover"));

    auto refused = w.fetch("/out");
    EXPECT_FALSE(w.wait(refused).reached);
    EXPECT_EQ(w.log, QStringList{"network: refused a redirect from " + w.server.baseUrl().toString() +
                                 " to http://192.0.2.1 (only https, or http to this machine)"});
    auto followed = w.fetch("/in");
    EXPECT_EQ(w.wait(followed).body, "cover");
    // Still the one refusal: a followed redirect logs nothing.
    EXPECT_EQ(w.log.size(), 1);
}
