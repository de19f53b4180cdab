/*
 * Checks the log writer against real files in a TestHost's home: the format of a line, the file's
 * mode, the roll-over to a second file, and what happens when a line can't be written. The tests
 * call ScanLog's static functions and then look at the disk, either through POSIX calls or through
 * env.logMessages(), which gives the messages without their time stamps. A failed write has to
 * return quietly and leave the lines before it whole.
 */
#include "base/ScanLog.h"
#include "support/ResourceLimits.h"
#include "support/TestHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <thread>

namespace {

// Opening with WriteOnly truncates, so the file ends up with exactly `size` bytes whatever it held
// before.
void fillTo(const QString& path, qint64 size) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'x'));
}

// A new QFileInfo for each call asks the disk again; one kept across writes could answer with a
// cached size.
qint64 sizeOf(const QString& path) { return QFileInfo(path).size(); }

}  // namespace

TEST(ScanLog, FirstWriteMakesFolderAndOneLine) {
    TestHost env;
    // The fixed clock gives both lines the same stamp, so the whole file can be compared byte for
    // byte.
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

    // The size before a write decides. One byte under the limit, "one" is still appended and takes
    // the file past it; the next write, "two", finds it too large and moves it to scan.log.1
    // first.
    fillTo(path, ScanLog::kRollOverBytes - 1);
    ScanLog::write("one");
    EXPECT_FALSE(QFile::exists(previous)) << "below the limit the line is appended";
    EXPECT_GT(sizeOf(path), ScanLog::kRollOverBytes);

    fillTo(previous, 10);  // an older scan.log.1 is replaced
    const qint64 full = sizeOf(path);
    ScanLog::write("two");
    // Equal to the old log's size, not ten bytes more: the earlier scan.log.1 was replaced, not
    // added to.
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

    // The order of the two threads' lines is left open. A torn or merged line would show as a
    // wrong prefix or a total other than 2000.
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
    // Root can write to a read-only file, so this asks the system whether the permission has any
    // effect here.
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

// A FIFO or a device where the log belongs must not stop the writer (often
// the main thread): the line is dropped and the call returns.
TEST(ScanLog, AFifoOrDeviceInPlaceOfTheLogDropsTheLine) {
    TestHost env;
    ScanLog::write("makes the folder");
    const QByteArray path = QFile::encodeName(ScanLog::path());
    ASSERT_EQ(::unlink(path.constData()), 0);
    ASSERT_EQ(::mkfifo(path.constData(), 0600), 0);
    ScanLog::write("no reader: would wait in open() for one");
    // O_NONBLOCK lets the read end open with no writer present. With a reader there, opening the
    // FIFO for writing would succeed, so the next write has to notice that it isn't a regular
    // file.
    const int reader = ::open(path.constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ScanLog::write("with a reader: not a file, dropped");
    char buffer[256];
    // Zero means no data and no writer left; bytes would give a positive count, and a writer still
    // holding the FIFO open would give -1.
    EXPECT_EQ(::read(reader, buffer, sizeof buffer), 0) << "nothing went into the FIFO";
    ::close(reader);

    ASSERT_EQ(::unlink(path.constData()), 0);
    ASSERT_EQ(::symlink("/dev/null", path.constData()), 0);
    ScanLog::write("into a device: dropped");
    struct stat info {};
    // lstat looks at the link itself, where stat would follow it to the device.
    ASSERT_EQ(::lstat(path.constData(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link is left as it was";
}

// On a full disk a line is whole or absent, never glued to the next one.
TEST(ScanLog, ALineCutShortByAFullDiskIsTakenBack) {
    TestHost env;
    ScanLog::write("first");
    const qint64 before = sizeOf(ScanLog::path());
    {
        // Ten bytes hold just the date of the stamp. Left in place, that piece would sit in front
        // of "after" on the same line. The limit ends with this block, before the next write.
        FileSizeLimit full(rlim_t(before + 10));
        ScanLog::write("this line does not fit in the ten bytes left");
    }
    EXPECT_EQ(sizeOf(ScanLog::path()), before);
    ScanLog::write("after");
    EXPECT_EQ(env.logMessages(), (QStringList{"first", "after"}));
}

// A log left readable by others (an older copy's) is made private again.
TEST(ScanLog, AnOpenLogIsMadePrivate) {
    TestHost env;
    ScanLog::write("first");
    ASSERT_EQ(::chmod(QFile::encodeName(ScanLog::path()).constData(), 0644), 0);
    ScanLog::write("second");
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(ScanLog::path()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// A writer that must never hang gives its line up while another holds the log.
TEST(ScanLog, WriteWithinGivesUpOnAHeldLog) {
    TestHost env;
    {
        auto stuck = ScanLog::hold();
        // Starts as true, so a false afterwards can only come from the call. The attempt runs on a
        // second thread because this one holds the log.
        bool tried = true;
        std::thread watcher([&] { tried = ScanLog::writeWithin("watchdog: given up", std::chrono::milliseconds(1)); });
        watcher.join();
        EXPECT_FALSE(tried);
    }
    EXPECT_TRUE(ScanLog::writeWithin("watchdog: written", std::chrono::milliseconds(1)));
    EXPECT_EQ(env.logMessages(), QStringList{"watchdog: written"});
}
