#include "support/DbusSession.h"
#include "support/ProgramCopy.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <signal.h>

#include <gtest/gtest.h>

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Spotify plays a track with a cover; the screen locks, so the cover becomes
// the desktop picture; then a state line every second for four minutes,
// until the test ends the program.
QByteArray coverUpWhileLocked(const QString& home, const QString& ownPicture) {
    QImage cover(64, 64, QImage::Format_RGB32);
    cover.fill(QColor(200, 40, 90));
    cover.save(home + "/cover.png");
    QByteArray events =
        R"({"at": 0, "event": "screens", "screens": [{"id": 1, "name": "Built-in Display", "builtIn": true, "frame": [0, 0, 1512, 982], "safeAreaTop": 32, "auxiliaryTopLeft": [0, 950, 660, 32], "auxiliaryTopRight": [852, 950, 660, 32]}]},)"
        R"({"at": 0, "event": "desktopPicture", "display": 1, "path": ")" +
        ownPicture.toUtf8() +
        R"("},)"
        R"({"at": 0.5, "event": "permission", "app": "com.spotify.client", "answer": "granted"},)"
        R"({"at": 0.5, "event": "launch", "app": "com.spotify.client"},)"
        R"({"at": 0.5, "event": "queue", "player": "spotify", "tracks": [{"id": "spotify:track:cover", "title": "Cover", "artist": "Band", "album": "Album", "duration": 200, "artworkURL": "cover.png"}], "position": 10, "playing": true},)"
        R"({"at": 2, "event": "lock"})";
    for (int at = 3; at < 240; ++at) events += R"(, {"at": )" + QByteArray::number(at) + R"(, "event": "state"})";
    return R"({"events": [)" + events + "]}";
}

}  // namespace

// Logging out or shutting down (SIGTERM; SIGINT and SIGHUP alike) while
// locked with the cover as the desktop picture takes the program's own quit
// path: the user's picture goes back, the log says why it quit, and the
// status is 0. The simulated desktop keeps its pictures in a file, read here
// once the program has gone.
TEST(SessionEnd, ATerminationSignalPutsTheUsersPictureBackAndEndsWithStatusZero) {
    ASSERT_FALSE(qEnvironmentVariable("BRIMVALE_BINARY").isEmpty()) << "run through ctest";
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        const QString own = home.filePath("Pictures/lake.jpg");
        writeFile(home.filePath("scenario.json"), coverUpWhileLocked(home.path(), own));
        ProgramCopy program(home.path(), {home.filePath("scenario.json"), home.filePath("out"), {}, {}});
        const QJsonObject covered = program.waitForState([](const QJsonObject& state) {
            return state["desktopPictures"].toObject()["1"].toString().contains("/Library/Caches/Brimvale/wallpaper-");
        });
        ASSERT_FALSE(covered.isEmpty()) << program.errors().toStdString();

        ::kill(pid_t(program.process().processId()), signal);
        EXPECT_EQ(program.finish(), 0) << program.errors().toStdString();
        const QStringList log = program.log();
        const QString name = signal == SIGTERM ? "SIGTERM" : signal == SIGINT ? "SIGINT" : "SIGHUP";
        EXPECT_EQ(log.filter("launch: " + name + " — quitting").size(), 1) << log.join('\n').toStdString();
        EXPECT_EQ(log.filter("wallpaper: restored lake.jpg").size(), 1) << log.join('\n').toStdString();
        QFile pictures(home.filePath(".simulated-desktop/pictures.json"));
        ASSERT_TRUE(pictures.open(QIODevice::ReadOnly));
        EXPECT_EQ(QJsonDocument::fromJson(pictures.readAll()).object()["1"].toString(), own);
    }
}

namespace {

// What `gsettings` answers in the test's environment (its output, trimmed).
QString gsettings(const QProcessEnvironment& environment, const QStringList& arguments) {
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.start("gsettings", arguments);
    if (!tool.waitForFinished(30000)) return {};
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

QString background(const QProcessEnvironment& environment, const QString& key) {
    return gsettings(environment, {"get", "org.gnome.desktop.background", key});
}

}  // namespace

// The same on GNOME's form: the desktop picture is GSettings' (through dconf
// on a private session bus). The restore written at quit reaches dconf
// before the process ends, though dconf takes writes in the background.
TEST(SessionEnd, OnGnomesSettingsTheRestoreWrittenAtQuitReachesDconf) {
    ASSERT_FALSE(qEnvironmentVariable("BRIMVALE_BINARY").isEmpty()) << "run through ctest";
    if (QStandardPaths::findExecutable("gsettings").isEmpty() || !QFile::exists("/usr/libexec/dconf-service"))
        GTEST_SKIP()
            << "needs gsettings and dconf (scripts/deps.sh installs dconf-service and dconf-gsettings-backend)";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QDir().mkpath(home.filePath("run"));
    QFile::setPermissions(home.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // dconf's service, which the bus starts, keeps its database in the test's home too.
    const QMap<QString, QString> folders{{"HOME", home.path()},
                                         {"XDG_CONFIG_HOME", home.filePath(".config")},
                                         {"XDG_RUNTIME_DIR", home.filePath("run")}};
    DbusSession session({}, folders);
    ASSERT_TRUE(session.isRunning()) << session.error().toStdString();
    QMap<QString, QString> desktop = folders;
    desktop.remove("HOME");
    desktop.insert({{"DBUS_SESSION_BUS_ADDRESS", session.address()},
                    {"DBUS_SYSTEM_BUS_ADDRESS", session.address()},
                    {"GSETTINGS_BACKEND", "dconf"}});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    for (auto it = desktop.cbegin(); it != desktop.cend(); ++it) environment.insert(it.key(), it.value());
    const QString own = "file://" + home.filePath("Pictures/lake.jpg");
    gsettings(environment, {"set", "org.gnome.desktop.background", "picture-uri", own});
    ASSERT_EQ(background(environment, "picture-uri"), "'" + own + "'");

    writeFile(home.filePath("scenario.json"), coverUpWhileLocked(home.path(), home.filePath("Pictures/lake.jpg")));
    // No state lines: a recorded run would keep the simulated desktop's pictures.
    ProgramCopy program(home.path(), {home.filePath("scenario.json"), {}, {}, desktop});
    ASSERT_FALSE(program.waitForLog("wallpaper: set to").isEmpty()) << program.errors().toStdString();
    // dconf takes the program's writes in the background: the cover shows there a moment later.
    const QDeadlineTimer limit(30000);
    while (!background(environment, "picture-uri").contains("/Library/Caches/Brimvale/wallpaper-") &&
           !limit.hasExpired())
        QThread::msleep(100);
    EXPECT_TRUE(background(environment, "picture-uri").contains("/Library/Caches/Brimvale/wallpaper-"));

    program.process().terminate();
    EXPECT_EQ(program.finish(), 0) << program.errors().toStdString();
    EXPECT_EQ(program.log().filter("launch: SIGTERM — quitting").size(), 1);
    EXPECT_EQ(background(environment, "picture-uri"), "'" + own + "'");
}
