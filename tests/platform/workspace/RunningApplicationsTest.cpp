/*
 * Tests how running copies of an application are found. The lock file version goes by who holds a
 * lock on a file, and the process identifier written in it only tells who the holder is; asking
 * for the identifiers also takes a free lock for the asking copy. renewOwnRegistration restores
 * that claim after the file is deleted. The simulated version keeps a list of processes and
 * signals when an application's last one ends.
 */
#include "platform/desktop/workspace/LockFileRunningApplications.h"
#include "support/TestHost.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
const QString kBundle = QStringLiteral("com.halvane.app");
}

TEST(LockFileRunningApplications, TheFirstCopyHoldsTheFileWithItsProcessIdentifier) {
    TestHost env;
    const QString folder = env.home() + "/run";
    QStringList reports;
    auto report = [&](const QString& text) { reports.append(text); };
    const qint64 own = QCoreApplication::applicationPid();

    auto first = std::make_unique<LockFileRunningApplications>(folder, kBundle, report);
    EXPECT_EQ(first->processIdentifiers(kBundle), QList<qint64>{own});
    EXPECT_TRUE(first->processIdentifiers("com.other.app").isEmpty());
    QFile file(first->lockPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray::number(own) + "\n");
    // The lock file must not be readable by the group or by others.
    EXPECT_EQ(QFileInfo(first->lockPath()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);

    // A second registrant finds the file held and reads the holder from it.
    LockFileRunningApplications second(folder, kBundle, report);
    // A lock taken with flock belongs to the opened file and not to the process, so two objects in
    // one process compete for it as two processes would.
    EXPECT_EQ(second.processIdentifiers(kBundle), QList<qint64>{own});

    // Once the holder is gone the lock is free again for the next copy.
    first.reset();
    LockFileRunningApplications third(folder, kBundle, report);
    EXPECT_EQ(third.processIdentifiers(kBundle), QList<qint64>{own});
    EXPECT_TRUE(reports.isEmpty()) << reports.join('\n').toStdString();
}

TEST(LockFileRunningApplications, AFileLeftByADeadCopyDoesNotCountAsRunning) {
    TestHost env;
    const QString folder = env.home() + "/run";
    LockFileRunningApplications apps(folder, kBundle, {});
    // The stale file is written by hand below, and opening it for writing would fail without its
    // folder.
    QDir().mkpath(folder);
    {
        QFile stale(apps.lockPath());
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("999999999\n");  // a much longer number than the one that replaces it
    }
    const qint64 own = QCoreApplication::applicationPid();
    // Nobody holds a lock on the stale file, so its number is ignored, and this call takes the
    // lock and writes its own identifier.
    EXPECT_EQ(apps.processIdentifiers(kBundle), QList<qint64>{own});
    QFile file(apps.lockPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The old text has to be cut off, not just overwritten: writing 1234 and a newline over nine
    // nines and a newline would leave four nines on a second line.
    EXPECT_EQ(file.readAll(), QByteArray::number(own) + "\n");
}

TEST(LockFileRunningApplications, AnUnusableFolderIsReportedAndHidesNothing) {
    TestHost env;
    QFile blocker(env.home() + "/run");  // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QStringList reports;
    LockFileRunningApplications apps(env.home() + "/run", kBundle, [&](const QString& text) { reports.append(text); });
    // Without the file nothing is known about other copies, so the list is empty and the reason
    // goes to the callback.
    EXPECT_TRUE(apps.processIdentifiers(kBundle).isEmpty());
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith("launch: couldn't open ")) << reports[0].toStdString();
}

// Deleting the lock file would let a second copy start beside this one: the
// copy notices and locks a fresh file under the same name.
TEST(LockFileRunningApplications, ADeletedLockFileIsTakenAgain) {
    TestHost env;
    QStringList reports;
    LockFileRunningApplications apps(env.home() + "/run", kBundle, [&](const QString& text) { reports.append(text); });
    // Registers this copy first; without a registration there would be nothing to renew.
    ASSERT_FALSE(apps.processIdentifiers(kBundle).isEmpty());
    apps.renewOwnRegistration();
    EXPECT_TRUE(reports.isEmpty()) << "nothing changed, nothing done";

    // On Unix this removes the name alone. The copy still holds its lock, but on a file that no
    // other copy can open by path any more.
    ASSERT_TRUE(QFile::remove(apps.lockPath()));
    apps.renewOwnRegistration();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith("launch: ")) << reports[0].toStdString();
    QFile file(apps.lockPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray::number(QCoreApplication::applicationPid()) + "\n");
    // Opened anew, because a separate open file is what makes flock conflict with the lock held by
    // apps. LOCK_NB makes the attempt fail at once where it would otherwise wait for as long as
    // apps lives.
    const int other = ::open(QFile::encodeName(apps.lockPath()).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(other, 0);
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0) << "a second copy finds it held";
    ::close(other);
}

TEST(SimRunningApplications, AnnouncesAnApplicationWhenItsLastProcessGoes) {
    TestHost env;
    auto& running = env.host().runningApplications();
    QStringList terminated;
    QObject::connect(&running, &RunningApplications::applicationTerminated,
                     [&](const QString& bundle) { terminated.append(bundle); });

    // Two processes share one bundle identifier here. remove takes a single process identifier,
    // whereas terminate further down takes the bundle.
    running.add("com.spotify.client", 1);
    running.add("com.spotify.client", 2);
    running.launch("com.apple.Music");
    running.launch("com.apple.Music");  // already running: still one process
    EXPECT_EQ(running.processIdentifiers("com.apple.Music").size(), 1);

    running.remove(1);
    EXPECT_TRUE(terminated.isEmpty());  // a process of it remains
    running.remove(2);
    EXPECT_EQ(terminated, QStringList{"com.spotify.client"});
    running.terminate("com.apple.Music");
    running.terminate("com.apple.Music");  // nothing left to end
    // Sets an empty list of running applications. Both had already ended, so neither is announced
    // a second time.
    running.setRunning({});
    EXPECT_EQ(terminated, (QStringList{"com.spotify.client", "com.apple.Music"}));
    EXPECT_FALSE(running.isRunning("com.apple.Music"));
}
