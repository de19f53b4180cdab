#include "platform/SimUrlEvents.h"
#include "platform/UrlEvents.h"
#include "support/TestHost.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTest>

#include <gtest/gtest.h>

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
