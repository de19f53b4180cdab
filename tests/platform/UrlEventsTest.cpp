#include "platform/UrlEvents.h"
#include "platform/desktop/ProgramHost.h"
#include "platform/sim/SimUrlEvents.h"
#include "support/ResourceLimits.h"
#include "support/TestHost.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include <memory>
#include <vector>

namespace {

// Sends raw bytes as another local process would, and waits (bounded) until
// they are written.
bool send(const QString& path, const QByteArray& bytes) {
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(5000)) return false;
    socket.write(bytes);
    if (!socket.waitForBytesWritten(5000)) return false;
    socket.disconnectFromServer();
    return true;
}

// One past the highest file descriptor this process has open.
int descriptorsInUse() {
    int highest = -1;
    for (const auto& name : QDir("/proc/self/fd").entryList(QDir::Files | QDir::System))
        highest = std::max(highest, name.toInt());
    return highest + 1;
}

}  // namespace

TEST(UrlEvents, URLsBeforeTheHandlerIsRegisteredAreDropped) {
    TestHost env;
    SimUrlEvents events;
    QStringList got;
    events.deliver("halvane://scan");
    EXPECT_FALSE(events.hasHandler());
    events.setHandler([&](const QString& url) { got.append(url); });
    events.deliver("halvane://settings");
    EXPECT_EQ(got, QStringList{"halvane://settings"});
}

TEST(LocalSocketUrlEvents, ListensOnlyOnceRegisteredForThisUserAndDeliversLineByLine) {
    TestHost env;
    const QString path = env.home() + "/run/com.halvane.app.sock";
    LocalSocketUrlEvents events(path, {});
    // A copy that is about to quit never registers, so it leaves the running copy's socket alone.
    EXPECT_FALSE(QFileInfo::exists(path));

    QStringList got;
    events.setHandler([&](const QString& url) { got.append(url); });
    ASSERT_TRUE(events.isListening());
    const auto permissions = QFileInfo(path).permissions();
    EXPECT_EQ(permissions & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther), 0);

    ASSERT_TRUE(send(path, "halvane://scan\nhalvane://settings?x=1\n\n"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return got.size() == 2; }, 5000));
    EXPECT_EQ(got, (QStringList{"halvane://scan", "halvane://settings?x=1"}));

    // An endless line is cut off unread; the next client is served as before.
    ASSERT_TRUE(send(path, QByteArray(LocalSocketUrlEvents::kMaxLine + 10, 'a') + "\n"));
    ASSERT_TRUE(send(path, "halvane://setup\n"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return got.size() == 3; }, 5000));
    EXPECT_EQ(got.back(), "halvane://setup");
    for (const auto& url : got) EXPECT_FALSE(url.startsWith("aaa"));

    // The longest line taken is kMaxLine characters before its line feed.
    const QByteArray longest = "halvane://settings?q=" + QByteArray(LocalSocketUrlEvents::kMaxLine - 21, 'b');
    ASSERT_EQ(longest.size(), LocalSocketUrlEvents::kMaxLine);
    ASSERT_TRUE(send(path, longest + "\n"));
    ASSERT_TRUE(send(path, longest + "b\n"));
    ASSERT_TRUE(send(path, "halvane://scan\n"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return got.size() == 5; }, 5000));
    // Each came on a connection of its own: in whichever order they were read.
    EXPECT_EQ(got.size(), 5);
    EXPECT_TRUE(got.mid(3).contains(QString::fromLatin1(longest)));
    EXPECT_TRUE(got.mid(3).contains("halvane://scan"));
}

TEST(LocalSocketUrlEvents, ReplacesTheSocketOfACopyThatDied) {
    TestHost env;
    const QString path = env.home() + "/com.halvane.app.sock";
    {
        LocalSocketUrlEvents dead(path, {});
        dead.setHandler([](const QString&) {});
        ASSERT_TRUE(dead.isListening());
    }
    {
        QFile leftover(path);  // what a killed copy leaves behind
        ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    }
    QStringList reports;
    LocalSocketUrlEvents events(path, [&](const QString& text) { reports.append(text); });
    QStringList got;
    events.setHandler([&](const QString& url) { got.append(url); });
    EXPECT_TRUE(events.isListening());
    EXPECT_TRUE(reports.isEmpty());
    ASSERT_TRUE(send(path, "halvane://onboarding\n"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !got.isEmpty(); }, 5000));
    EXPECT_EQ(got, QStringList{"halvane://onboarding"});
}

// Held connections cost a descriptor each; at the limit a failed accept()
// shuts Qt's server for good. Extras are closed at once, and silent ones
// after a few seconds.
TEST(LocalSocketUrlEvents, AFloodOfHeldConnectionsLeavesItListening) {
    TestHost env;
    const QString path = env.home() + "/u.sock";
    LocalSocketUrlEvents events(path, {}, &env.clock());
    QStringList got;
    events.setHandler([&](const QString& url) { got.append(url); });
    ASSERT_TRUE(events.isListening());
    constexpr int kClients = 40;
    std::vector<std::unique_ptr<QLocalSocket>> clients;
    {
        // Room for the clients and the kept connections, not for one each.
        DescriptorLimit limit(rlim_t(descriptorsInUse() + kClients + 24));
        for (int i = 0; i < kClients; ++i) {
            clients.push_back(std::make_unique<QLocalSocket>());
            clients.back()->connectToServer(path);
            ASSERT_TRUE(clients.back()->waitForConnected(5000)) << i;
        }
        const auto closed = [&] {
            int n = 0;
            for (const auto& c : clients) n += c->state() == QLocalSocket::UnconnectedState;
            return n;
        };
        EXPECT_TRUE(QTest::qWaitFor([&] { return closed() == kClients - LocalSocketUrlEvents::kMaxConnections; }, 5000))
            << closed();
        EXPECT_TRUE(events.isListening());
        EXPECT_EQ(events.openConnections(), LocalSocketUrlEvents::kMaxConnections);
    }
    env.clock().advance(LocalSocketUrlEvents::kIdleSeconds + LocalSocketUrlEvents::kCheckInterval);
    EXPECT_EQ(events.openConnections(), 0) << "silent connections are dropped";
    clients.clear();
    ASSERT_TRUE(send(path, "halvane://scan\n"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !got.isEmpty(); }, 5000));
    EXPECT_EQ(got, QStringList{"halvane://scan"});
}

// The hang watchdog's ping does the upkeep in the program: the socket then
// keeps no timer of its own, and each upkeep drops silent connections.
TEST(LocalSocketUrlEvents, UpkeepFromTheCallerReplacesItsOwnTimer) {
    TestHost env;
    const QString path = env.home() + "/u.sock";
    const int before = env.clock().scheduledCount();
    LocalSocketUrlEvents events(path, {}, &env.clock());
    events.setHandler([](const QString&) {});
    EXPECT_EQ(env.clock().scheduledCount(), before + 1);
    events.upkeep();
    EXPECT_EQ(env.clock().scheduledCount(), before);

    QLocalSocket client;
    client.connectToServer(path);
    ASSERT_TRUE(client.waitForConnected(5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.openConnections() == 1; }, 5000));
    env.clock().advance(LocalSocketUrlEvents::kIdleSeconds + 1);
    EXPECT_EQ(events.openConnections(), 1) << "nothing checks between upkeeps";
    events.upkeep();
    EXPECT_EQ(events.openConnections(), 0);
}

// Connects while no descriptor is left, until the server gives up. The
// sanitizer's type check opens a pipe, which cannot work then, so it is off
// here (and a lambda would not inherit that).
static __attribute__((no_sanitize("vptr"))) bool connectWithNoDescriptorLeft(QLocalSocket& client, const QString& path,
                                                                             LocalSocketUrlEvents& events) {
    client.connectToServer(path);
    QDeadlineTimer deadline(5000);
    while (events.isListening() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return !events.isListening();
}

// When the server shut all the same (the descriptors ran out elsewhere in
// the program), it listens again, and says so.
TEST(LocalSocketUrlEvents, ListensAgainAfterRunningOutOfDescriptors) {
    TestHost env;
    const QString path = env.home() + "/u.sock";
    QStringList reports;
    LocalSocketUrlEvents events(
        path, [&](const QString& text) { reports.append(text); }, &env.clock());
    QStringList got;
    events.setHandler([&](const QString& url) { got.append(url); });
    {
        DescriptorLimit limit(rlim_t(descriptorsInUse() + 8));
        std::vector<int> fillers;
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) fillers.push_back(fd);
        ASSERT_FALSE(fillers.empty());
        ::close(fillers.back());  // one left: the client's, none for accepting it
        fillers.pop_back();
        QLocalSocket client;
        EXPECT_TRUE(connectWithNoDescriptorLeft(client, path, events));
        for (const int fd : fillers) ::close(fd);
    }
    ASSERT_FALSE(events.isListening());
    env.clock().advance(LocalSocketUrlEvents::kCheckInterval);
    EXPECT_TRUE(events.isListening());
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith("url: ")) << reports[0].toStdString();
    ASSERT_TRUE(send(path, "halvane://settings\n"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !got.isEmpty(); }, 5000));
}

// Paced by the caller, the socket is looked after only when it asks: Qt
// shuts a server whose accept() failed without a word, and the socket asks
// for its upkeep as soon as the main thread has gone back to wait.
TEST(LocalSocketUrlEvents, AServerThatShutAsksForItsUpkeepOnceTheMainThreadWaits) {
    TestHost env;
    const QString path = env.home() + "/u.sock";
    LocalSocketUrlEvents events(path, {}, &env.clock());
    events.setHandler([](const QString&) {});
    events.upkeep();
    EXPECT_FALSE(events.wantsUpkeep()) << "listening, nothing open";
    const auto waitOnce = [] {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    };
    {
        DescriptorLimit limit(rlim_t(descriptorsInUse() + 8));
        std::vector<int> fillers;
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) fillers.push_back(fd);
        ASSERT_FALSE(fillers.empty());
        ::close(fillers.back());
        fillers.pop_back();
        QLocalSocket client;
        EXPECT_TRUE(connectWithNoDescriptorLeft(client, path, events));
        for (const int fd : fillers) ::close(fd);
    }
    waitOnce();
    EXPECT_TRUE(events.wantsUpkeep());
    events.upkeep();
    EXPECT_TRUE(events.isListening());
    waitOnce();
    EXPECT_FALSE(events.wantsUpkeep());
}

// A socket's name may be 107 bytes: under a long home folder it would not
// fit, so it lives in the user's private runtime folder under a short name.
TEST(ProgramHost, TheUrlSocketLivesInThePrivateRuntimeFolder) {
    TestHost env;
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QString runtime = env.home() + "/run";
    ASSERT_TRUE(QDir().mkpath(runtime));
    ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), 0700), 0);
    const QString longHome = env.home() + "/" + QString(120, QChar('h'));
    ASSERT_TRUE(QDir().mkpath(longHome));
    qputenv("HOME", QFile::encodeName(longHome));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));

    const QString path = ProgramHost::urlSocketPath();
    EXPECT_TRUE(path.startsWith(runtime + "/")) << path.toStdString();
    EXPECT_LE(QFile::encodeName(path).size(), ProgramHost::kMaxSocketPath);
    {
        LocalSocketUrlEvents events(path, {});
        QStringList got;
        events.setHandler([&](const QString& url) { got.append(url); });
        EXPECT_TRUE(events.isListening());
        ASSERT_TRUE(send(path, "halvane://settings\n"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !got.isEmpty(); }, 5000));
    }
    // One socket per home folder, as there is one lock file per home folder.
    qputenv("HOME", QFile::encodeName(env.home()));
    EXPECT_NE(ProgramHost::urlSocketPath(), path);
    // A runtime folder others can enter is not used.
    ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), 0755), 0);
    EXPECT_TRUE(ProgramHost::urlSocketPath().startsWith(ProgramHost::runtimeFolder()));

    qputenv("HOME", oldHome);
    if (oldRuntime.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", oldRuntime);
}

// A copy started with links (or --quit) while another runs hands them over
// the running copy's socket: the links arrive as any URL does, the request
// to quit as quitRequested.
TEST(LocalSocketUrlEvents, AnotherCopyHandsItsLinksAndARequestToQuitToTheOneListening) {
    TestHost env;
    const QString path = env.home() + "/run/com.halvane.app.sock";
    LocalSocketUrlEvents running(path, {});
    QStringList got;
    int quits = 0;
    running.setHandler([&](const QString& url) { got.append(url); });
    QObject::connect(&running, &UrlEvents::quitRequested, [&] { ++quits; });

    LocalSocketUrlEvents second(path, {});  // never registered: it only hands over
    QString problem;
    ASSERT_TRUE(second.handOver({"halvane://settings", "halvane://scan", UrlEvents::kQuitRequest}, &problem))
        << problem.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return quits == 1; }, 5000));
    EXPECT_EQ(got, (QStringList{"halvane://settings", "halvane://scan"}));
    EXPECT_TRUE(running.isListening());
}

// What a copy hands over is bounded, and goes only to this user's socket:
// a line too long or holding a line break, a missing socket, a plain file in
// its place, or a server that never takes the call are each refused with a
// reason, without waiting longer than the hand-over may take.
TEST(LocalSocketUrlEvents, AHandOverIsRefusedWithAReasonWhereItCannotGoWhole) {
    TestHost env;
    const QString path = env.home() + "/h.sock";
    LocalSocketUrlEvents running(path, {});
    running.setHandler([](const QString&) {});
    LocalSocketUrlEvents second(path, {});
    QString problem;
    EXPECT_FALSE(second.handOver({"halvane://scan\nhalvane://setup"}, &problem));
    EXPECT_FALSE(problem.isEmpty());
    problem.clear();
    EXPECT_FALSE(second.handOver({"halvane://scan?" + QString(LocalSocketUrlEvents::kMaxLine, 'x')}, &problem));
    EXPECT_FALSE(problem.isEmpty());

    const QString missing = env.home() + "/nobody.sock";
    EXPECT_FALSE(LocalSocketUrlEvents(missing, {}).handOver({"halvane://scan"}, &problem));
    const QString plain = env.home() + "/plain.sock";
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    problem.clear();
    EXPECT_FALSE(LocalSocketUrlEvents(plain, {}).handOver({"halvane://scan"}, &problem));
    EXPECT_TRUE(problem.contains("not this user's socket")) << problem.toStdString();

    // A server that never accepts: its queue of callers fills up.
    const QString stuck = env.home() + "/stuck.sock";
    const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, QFile::encodeName(stuck).constData(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(server, 0), 0);
    std::vector<int> waiting;
    for (int i = 0; i < 4; ++i) {
        const int caller = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        ::connect(caller, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        waiting.push_back(caller);
    }
    problem.clear();
    EXPECT_FALSE(LocalSocketUrlEvents(stuck, {}).handOver({"halvane://scan"}, &problem));
    EXPECT_EQ(problem, "the running copy did not answer");
    for (const int caller : waiting) ::close(caller);
    ::close(server);
}

// The running copy quits while another copy's connection is still open: the
// connection's goodbye comes as the receiver goes, and must find nobody
// listening for it (under the sanitizers, a use after free otherwise).
TEST(LocalSocketUrlEvents, EndsCleanlyWithACallerStillConnected) {
    TestHost env;
    const QString path = env.home() + "/run/com.halvane.app.sock";
    auto events = std::make_unique<LocalSocketUrlEvents>(path, LocalSocketUrlEvents::Reporter{});
    events->setHandler([](const QString&) {});
    ASSERT_TRUE(events->isListening());
    QLocalSocket caller;
    caller.connectToServer(path);
    ASSERT_TRUE(caller.waitForConnected(5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return events->openConnections() == 1; }, 5000));
    events.reset();
    EXPECT_TRUE(caller.state() == QLocalSocket::ConnectedState || caller.waitForDisconnected(5000));
}
