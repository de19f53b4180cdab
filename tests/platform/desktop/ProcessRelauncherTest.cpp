#include "platform/desktop/ProcessRelauncher.h"
#include "support/TestHost.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <cstdlib>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// The real relaunch, end to end: this test binary starts a copy of itself as
// the "old" process, which relaunches the binary once more as the "new" one
// through ProcessRelauncher and exits with status 1, as the watchdog does. The
// two roles below are those copies; in an ordinary run they skip.

namespace {

constexpr const char* kRoleDirVariable = "BRIMVALE_RELAUNCH_ROLE_DIR";
// Set for the old copy, dropped by its relauncher.
constexpr const char* kDroppedVariable = "BRIMVALE_RELAUNCH_DROPPED";

QString roleDir() { return qEnvironmentVariable(kRoleDirVariable); }

QByteArray lockPath(const QString& dir) { return QFile::encodeName(dir + "/old.lock"); }

QString readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

}  // namespace

// The old copy: holds a file lock for its whole life, asks for the relaunch,
// gives a copy that starts too soon the chance to show itself, and exits.
// (No TestHost here: this process ends by _Exit, like the real one.)
TEST(ProcessRelauncherRole, OldProcess) {
    const QString dir = roleDir();
    if (dir.isEmpty()) GTEST_SKIP() << "a helper process of ProcessRelauncher.NewCopyStartsOnlyAfterTheOldOneExited";
    const int lockFd = ::open(lockPath(dir).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd < 0 || ::flock(lockFd, LOCK_EX) != 0) std::_Exit(4);
    QLocalServer early;
    if (!early.listen(dir + "/early.sock")) std::_Exit(5);

    ProcessRelauncher relauncher(QCoreApplication::applicationFilePath(),
                                 {"--gtest_filter=ProcessRelauncherRole.NewProcess"}, {kDroppedVariable});
    if (!relauncher.relaunchAfterExit()) std::_Exit(2);
    if (early.waitForNewConnection(1500)) std::_Exit(3);  // the new copy runs beside us
    std::_Exit(1);
}

// The new copy: checks that the old one is gone and reports to the test.
TEST(ProcessRelauncherRole, NewProcess) {
    const QString dir = roleDir();
    if (dir.isEmpty()) GTEST_SKIP() << "a helper process of ProcessRelauncher.NewCopyStartsOnlyAfterTheOldOneExited";
    QLocalSocket early;
    early.connectToServer(dir + "/early.sock");
    const bool oldListening = early.waitForConnected(1000);
    const int lockFd = ::open(lockPath(dir).constData(), O_RDWR | O_CLOEXEC);
    const bool lockFree = lockFd >= 0 && ::flock(lockFd, LOCK_EX | LOCK_NB) == 0;

    QFile environment(dir + "/environment.txt");
    if (environment.open(QIODevice::WriteOnly))
        environment.write(
            QStringLiteral("%1 %2").arg(qEnvironmentVariableIsSet(kDroppedVariable)).arg(roleDir()).toUtf8());
    environment.close();

    QLocalSocket report;
    report.connectToServer(dir + "/report.sock");
    ASSERT_TRUE(report.waitForConnected(30000));
    report.write(QStringLiteral("%1 %2 %3\n")
                     .arg(QCoreApplication::applicationPid())
                     .arg(lockFree)
                     .arg(oldListening)
                     .toLatin1());
    ASSERT_TRUE(report.waitForBytesWritten(30000));
    report.disconnectFromServer();
}

namespace {

// Starts the old copy, lets it relaunch the new one and waits for the new
// one's report: its pid, whether the old lock was free, whether the old copy
// still listened.
void relaunchThroughAnOldCopy(const QString& dir, QList<QByteArray>& fields, qint64& oldPid) {
    QLocalServer reports;
    ASSERT_TRUE(reports.listen(dir + "/report.sock"));

    QProcess old;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kRoleDirVariable, dir);
    environment.insert(kDroppedVariable, "1");
    old.setProcessEnvironment(environment);
    old.setStandardOutputFile(dir + "/old.out");
    old.setStandardErrorFile(dir + "/old.err");
    old.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=ProcessRelauncherRole.OldProcess"});
    ASSERT_TRUE(old.waitForStarted(30000));
    oldPid = old.processId();
    ASSERT_TRUE(old.waitForFinished(60000));
    const QString oldOutput = readAll(dir + "/old.out") + readAll(dir + "/old.err");
    ASSERT_EQ(old.exitStatus(), QProcess::NormalExit) << oldOutput.toStdString();
    ASSERT_EQ(old.exitCode(), 1) << "2: no relaunch, 3: the new copy ran beside the old one\n"
                                 << oldOutput.toStdString();

    // The new copy is nobody's child of ours: it reports over the socket.
    ASSERT_TRUE(reports.waitForNewConnection(60000)) << "the new copy never started\n" << oldOutput.toStdString();
    QLocalSocket* socket = reports.nextPendingConnection();
    QByteArray line;
    while (!line.contains('\n') && socket->waitForReadyRead(30000)) line += socket->readAll();
    fields = line.trimmed().split(' ');
}

}  // namespace

TEST(ProcessRelauncher, NewCopyStartsOnlyAfterTheOldOneExited) {
    TestHost env;
    const QString dir = env.home();
    QList<QByteArray> fields;
    qint64 oldPid = 0;
    relaunchThroughAnOldCopy(dir, fields, oldPid);
    if (HasFatalFailure()) return;
    ASSERT_EQ(fields.size(), 3) << fields.join(' ').toStdString();
    EXPECT_NE(fields[0].toLongLong(), oldPid);
    EXPECT_EQ(fields[1], "1") << "the old copy still held its lock when the new one started";
    EXPECT_EQ(fields[2], "0") << "the old copy was still listening when the new one started";
}

// The watchdog's relaunch of a scenario run must not play the scenario again.
TEST(ProcessRelauncher, TheNewCopyHasTheEnvironmentWithoutTheDroppedVariables) {
    TestHost env;
    const QString dir = env.home();
    QList<QByteArray> fields;
    qint64 oldPid = 0;
    relaunchThroughAnOldCopy(dir, fields, oldPid);
    if (HasFatalFailure()) return;
    EXPECT_EQ(readAll(dir + "/environment.txt"), "0 " + dir) << "dropped, and only that";
    EXPECT_TRUE(ProcessRelauncher::kScenarioVariables.contains("BRIMVALE_SCENARIO"));
}

TEST(ProcessRelauncher, NothingToStartIsRefused) {
    TestHost env;
    ProcessRelauncher relauncher(QString(), {});
    EXPECT_FALSE(relauncher.relaunchAfterExit());
}
