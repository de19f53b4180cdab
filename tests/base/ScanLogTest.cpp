#include "base/ScanLog.h"
#include "support/TestHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <thread>

namespace {

void fillTo(const QString& path, qint64 size) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'x'));
}

qint64 sizeOf(const QString& path) { return QFileInfo(path).size(); }

}  // namespace

TEST(ScanLog, FirstWriteMakesFolderAndOneLine) {
    TestHost env;
    env.clock().setWallClock(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 678)));
    ScanLog::write("media: cleared");
    ScanLog::write("lock: a line with — and ✓");

    EXPECT_EQ(ScanLog::path(), env.home() + "/Library/Logs/Brimvale/scan.log");
    QFile file(ScanLog::path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    EXPECT_EQ(content, QString("2026-01-02 03:04:05.678 media: cleared\n"
                               "2026-01-02 03:04:05.678 lock: a line with — and ✓\n")
                           .toUtf8());

    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(ScanLog::path()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the log is private to the user";
}

TEST(ScanLog, RollsOverAtFourMebibytes) {
    TestHost env;
    const QString path = ScanLog::path();
    const QString previous = path + ".1";

    fillTo(path, ScanLog::kRollOverBytes - 1);
    ScanLog::write("one");
    EXPECT_FALSE(QFile::exists(previous)) << "below the limit the line is appended";
    EXPECT_GT(sizeOf(path), ScanLog::kRollOverBytes);

    fillTo(previous, 10);  // an older scan.log.1 is replaced
    const qint64 full = sizeOf(path);
    ScanLog::write("two");
    EXPECT_EQ(sizeOf(previous), full);
    ASSERT_EQ(env.logMessages(), QStringList{"two"});
}

TEST(ScanLog, TwoThreadsWriteWholeLines) {
    TestHost env;
    auto writer = [](char tag) {
        for (int i = 0; i < 1000; ++i) ScanLog::write(QStringLiteral("watchdog: %1 %2").arg(tag).arg(i));
    };
    std::thread a(writer, 'a'), b(writer, 'b');
    a.join();
    b.join();

    const QStringList messages = env.logMessages();
    ASSERT_EQ(messages.size(), 2000);
    int fromA = 0;
    for (const auto& m : messages) {
        ASSERT_TRUE(m.startsWith("watchdog: a ") || m.startsWith("watchdog: b ")) << m.toStdString();
        fromA += m.startsWith("watchdog: a ");
    }
    EXPECT_EQ(fromA, 1000);
}

TEST(ScanLog, UnwritableLogLosesTheLineQuietly) {
    TestHost env;
    ScanLog::write("first");
    QFile::setPermissions(ScanLog::path(), QFileDevice::ReadOwner);
    if (QFile(ScanLog::path()).open(QIODevice::WriteOnly | QIODevice::Append))
        GTEST_SKIP() << "running with rights that ignore file permissions";
    ScanLog::write("second");
    EXPECT_EQ(env.logMessages(), QStringList{"first"});
}

TEST(ScanLog, MissingFolderIsNotRemade) {
    TestHost env;
    ScanLog::write("first");
    QDir(env.home() + "/Library/Logs/Brimvale").removeRecursively();
    ScanLog::write("lost");
    EXPECT_FALSE(QFile::exists(ScanLog::path()));
}
