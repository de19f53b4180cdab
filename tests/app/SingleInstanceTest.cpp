/*
 * Checks what happens when the program is started while another copy may be running, at two
 * levels. The first tests call SingleInstance directly against a simulated host: they fill its
 * list of running applications, or read back what it was handed, and compare the log. The
 * end-to-end test starts the real binary three times in one home folder, so the copies share one
 * log, and follows them through their state files, output streams and exit status. The order of
 * those starts matters, since each copy is judged by what the one before it left behind.
 */
#include "app/SingleInstance.h"
#include "platform/sim/SimUrlEvents.h"
#include "platform/sim/workspace/SimRunningApplications.h"
#include "support/TestHost.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Has to equal the identifier that SingleInstance searches for, or the entries added below would
// not count as copies.
const QString kBundle = QStringLiteral("com.halvane.app");

// Must match the program's wording to the character, dash included. One test compares the whole
// log with it, while the end-to-end test only looks for a log line containing it.
QString refusalLine(qint64 pid) {
    return QStringLiteral("launch: another Brimvale is already running (pid %1) — this one is quitting").arg(pid);
}

}  // namespace

TEST(SingleInstance, NamesTheFirstOtherCopyAndIgnoresItselfAndOtherApplications) {
    TestHost env;
    auto& running = static_cast<SimRunningApplications&>(env.host().runningApplications());
    const qint64 own = QCoreApplication::applicationPid();

    // Two near misses: the right identifier with this process's own pid, and a foreign pid under
    // another identifier. Each matches by half, so neither may be reported or logged.
    running.add(kBundle, own);
    running.add("com.spotify.client", 4040);
    EXPECT_EQ(SingleInstance::otherCopy(env.host().runningApplications()), std::nullopt);
    EXPECT_TRUE(env.logMessages().isEmpty());

    // Both entries are real matches. The one added first, 4242, is returned, and the exact list
    // comparison shows that one line is logged and that 4343 is not mentioned.
    running.add(kBundle, 4242);
    running.add(kBundle, 4343);
    EXPECT_EQ(SingleInstance::otherCopy(env.host().runningApplications()), 4242);
    EXPECT_EQ(env.logMessages(), QStringList{refusalLine(4242)});
}

// A copy that is not the running one hands its links and its request to
// quit over, and logs what became of them, never the links themselves (a
// login's callback carries its code).
TEST(SingleInstance, HandsOverWhatThisCopyWasStartedWithAndLogsNoLink) {
    TestHost env;
    SimUrlEvents& events = env.host().urlEvents();
    SingleInstance::handOver(events, {});
    EXPECT_TRUE(events.handedOver().isEmpty());
    EXPECT_TRUE(env.logMessages().isEmpty()) << "nothing to hand over";

    // The link is only counted in the log, while the quit request gets a line of its own, so two
    // arguments give two lines. The code in the link is a marker that the last check searches for.
    SingleInstance::handOver(events, {"halvane://spotify-callback?code=secret&state=s", "--quit"});
    EXPECT_EQ(events.handedOver(), (QStringList{"halvane://spotify-callback?code=secret&state=s", "--quit"}));
    EXPECT_EQ(env.logMessages(),
              (QStringList{"launch: handed 1 link(s) to the running copy", "launch: asked the running copy to quit"}));

    events.setReachable(false);
    SingleInstance::handOver(events, {"halvane://settings"});
    EXPECT_EQ(env.logMessages().last(),
              "launch: couldn't reach the running copy (no copy listens) — what this one was started with is dropped");
    EXPECT_FALSE(env.logMessages().join('\n').contains("secret"));
}

namespace {

// The real program started with its own HOME, as a user would start it.
class Copy {
public:
    Copy(const QString& home, const QString& scenario = {}, const QString& out = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home);
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        // Dropped from the inherited environment first, so a value set where the tests run can't
        // reach a copy that was given none. An empty argument therefore means the variable is
        // unset.
        environment.remove("BRIMVALE_SCENARIO");
        environment.remove("BRIMVALE_OUT");
        if (!scenario.isEmpty()) environment.insert("BRIMVALE_SCENARIO", scenario);
        if (!out.isEmpty()) environment.insert("BRIMVALE_OUT", out);
        process.setProcessEnvironment(environment);
        process.start(qEnvironmentVariable("BRIMVALE_BINARY"), {});
    }
    // A failed ASSERT leaves the test early, so the program may still run here. The test declares
    // its home folder before the copies, so they are stopped before that folder is deleted.
    ~Copy() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }
    QProcess process;
};

// Waits, bounded, until the file at `path` holds a whole line or the copy has ended.
QJsonObject firstLine(const QString& path, QProcess& process, int timeoutMs = 30000) {
    // A line counts only once its newline is there, so a half-written record is never parsed;
    // until then the result is empty, as for a missing file.
    auto read = [&]() -> QByteArray {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return {};
        const QByteArray bytes = file.readAll();
        const auto end = bytes.indexOf('\n');
        return end < 0 ? QByteArray() : bytes.left(end);
    };
    QByteArray line = read();
    if (line.isEmpty()) {
        // The folder is watched because the file may not exist yet. The folder itself must exist,
        // which is why the test creates out1 and out3 before starting the copies.
        QFileSystemWatcher watcher({QFileInfo(path).path()});
        QEventLoop loop;
        QTimer deadline;
        deadline.setSingleShot(true);
        auto check = [&] {
            if (QFileInfo::exists(path) && !watcher.files().contains(path)) watcher.addPath(path);
            line = read();
            if (!line.isEmpty() || process.state() == QProcess::NotRunning) loop.quit();
        };
        QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, &loop, check);
        QObject::connect(&watcher, &QFileSystemWatcher::fileChanged, &loop, check);
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        deadline.start(timeoutMs);
        // Called once by hand, since a line written between the first read and the start of
        // watching raises no signal. Calling quit() on a loop that isn't running does not stop a
        // later exec(), hence the second look at the same conditions below.
        check();
        if (line.isEmpty() && process.state() != QProcess::NotRunning) loop.exec();
        line = read();
    }
    // After a timeout or an early exit the line is empty and so is the object; the caller then
    // sees a missing label.
    return QJsonDocument::fromJson(line).object();
}

QStringList logLines(const QString& home) {
    QFile file(home + "/Library/Logs/Brimvale/scan.log");
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

// A failed ASSERT returns from this helper only, not from the calling test. The file is closed on
// return, so its content is written out before a copy starts.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

TEST(SingleInstanceEndToEnd, ASecondCopyQuitsAndAKilledCopyDoesNotBlockTheNext) {
    ASSERT_FALSE(qEnvironmentVariable("BRIMVALE_BINARY").isEmpty()) << "run through ctest";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString ready = home.filePath("ready.json");
    writeFile(ready, R"({"events": [{"at": 0, "event": "state", "label": "ready"}]})");
    QDir().mkpath(home.filePath("out1"));
    QDir().mkpath(home.filePath("out3"));

    Copy first(home.path(), ready, home.filePath("out1"));
    ASSERT_TRUE(first.process.waitForStarted(10000));
    const QJsonObject firstState = firstLine(home.filePath("out1/state.jsonl"), first.process);
    ASSERT_EQ(firstState["label"].toString(), "ready") << first.process.readAllStandardError().toStdString();
    const qint64 firstPid = first.process.processId();
    EXPECT_EQ(firstState["pid"].toInteger(), firstPid);
    // The real program went through the whole launch.
    const auto launch = firstState["launch"].toVariant().toStringList();
    ASSERT_FALSE(launch.isEmpty());
    EXPECT_EQ(launch.front(), "wallpaperRestored");
    EXPECT_EQ(launch.back(), "loginItemRegistered");

    // Shares the first copy's home but gets no scenario or output folder. Refusing counts as a
    // normal end: status 0, one line on the error stream, and the pid only in the log.
    Copy second(home.path());
    ASSERT_TRUE(second.process.waitForFinished(30000));
    EXPECT_EQ(second.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process.exitCode(), 0);
    EXPECT_EQ(second.process.readAllStandardError(), QByteArray("Brimvale is already running.\n"));
    EXPECT_EQ(second.process.readAllStandardOutput(), QByteArray());
    EXPECT_EQ(logLines(home.path()).filter(refusalLine(firstPid)).size(), 1)
        << logLines(home.path()).join('\n').toStdString();
    EXPECT_EQ(first.process.state(), QProcess::Running) << "the first copy is not told";

    first.process.kill();  // SIGKILL: no chance to clean up
    ASSERT_TRUE(first.process.waitForFinished(10000));

    const QString quit = home.filePath("quit.json");
    writeFile(quit, R"({"events": [{"at": 0, "event": "state", "label": "ready"}, {"at": 0.2, "event": "quit"}]})");
    // Has its own output folder, so the state line read below can't be the first copy's. Its
    // scenario quits at 0.2, which lets it end by itself with status 0.
    Copy third(home.path(), quit, home.filePath("out3"));
    ASSERT_TRUE(third.process.waitForStarted(10000));
    const QJsonObject thirdState = firstLine(home.filePath("out3/state.jsonl"), third.process);
    EXPECT_EQ(thirdState["label"].toString(), "ready");
    EXPECT_EQ(thirdState["pid"].toInteger(), third.process.processId());
    ASSERT_TRUE(third.process.waitForFinished(30000));
    EXPECT_EQ(third.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(third.process.exitCode(), 0);
    EXPECT_FALSE(third.process.readAllStandardError().contains("already running"));
    // This one line is the second copy's; the third writes to the same log and must not have added
    // another.
    EXPECT_EQ(logLines(home.path()).filter("already running").size(), 1);
}
