#include "platform/desktop/ProgramModule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs a tool to its end: its exit code (-1 when it did not run or end) and
// everything it wrote.
std::pair<int, QString> run(const QString& program, const QStringList& arguments,
                            const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    if (!tool.waitForFinished(300000) || tool.exitStatus() != QProcess::NormalExit) return {-1, tool.errorString()};
    return {tool.exitCode(), QString::fromUtf8(tool.readAll())};
}

}  // namespace

// `cmake --install` into a fresh prefix (with a space in its path) gives the
// program, its resource folder, the icon in the desktop's icon theme and a
// desktop entry the desktop's own checker accepts: it opens halvane:// links
// (`%u`), registers the scheme, and offers the status menu's items as
// actions, each starting the installed program. The installed program, run
// from there, writes an autostart entry that starts it (not the build tree's)
// under the theme's icon.
TEST(Install, APrefixGetsTheProgramItsIconAndAValidDesktopEntryWhoseActionsReachIt) {
    const QString build = qEnvironmentVariable("BRIMVALE_BUILD_DIR");
    ASSERT_FALSE(build.isEmpty()) << "run through ctest";
    const QString validate = QStandardPaths::findExecutable("desktop-file-validate");
    if (validate.isEmpty())
        GTEST_SKIP() << "desktop-file-validate is not installed (scripts/deps.sh installs desktop-file-utils)";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString prefix = folder.filePath("my prefix");
    const auto [installed, output] = run("cmake", {"--install", build, "--prefix", prefix});
    ASSERT_EQ(installed, 0) << output.toStdString();

    const QString program = prefix + "/bin/brimvale";
    EXPECT_TRUE(QFileInfo(program).isExecutable());
    EXPECT_TRUE(QFileInfo(prefix + "/share/brimvale").isDir());
    // The modules, where the installed program looks for them; the program
    // itself names none of their libraries (OpenCV's, dlib's, libecal's,
    // libpulse's, libcanberra's).
    for (const char* name : {"brimvale_facestack", "brimvale_calendarstack", "brimvale_soundstack"}) {
        const QString module = ProgramModule::installedPath(prefix + "/bin", QString::fromLatin1(name));
        EXPECT_TRUE(module.startsWith(prefix + "/lib") && module.endsWith(QStringLiteral("/brimvale/%1.so").arg(name)))
            << module.toStdString();
        EXPECT_TRUE(QFileInfo(module).isFile()) << module.toStdString();
    }
    const auto [read, dynamic] = run("readelf", {"-d", program});
    ASSERT_EQ(read, 0) << dynamic.toStdString();
    EXPECT_TRUE(dynamic.contains("(NEEDED)"));
    for (const char* library : {"opencv", "dlib", "facestack", "calendarstack", "soundstack", "ecal", "edataserver",
                                "ical", "pulse", "canberra"})
        EXPECT_FALSE(dynamic.contains(library)) << library;
    EXPECT_EQ(contentsOf(prefix + "/share/icons/hicolor/scalable/apps/com.halvane.app.svg"),
              contentsOf(qEnvironmentVariable("BRIMVALE_SOURCE_DIR") + "/data/com.halvane.app.svg"));

    const QString entryPath = prefix + "/share/applications/com.halvane.app.desktop";
    const auto [valid, complaints] = run(validate, {entryPath});
    EXPECT_EQ(valid, 0) << complaints.toStdString();
    EXPECT_EQ(complaints, "") << "not even a hint";
    const QStringList entry = QString::fromUtf8(contentsOf(entryPath)).split('\n');
    const QString exec = "Exec=\"" + program + "\"";
    for (const char* line : {"Name=Halvane", "Icon=com.halvane.app", "MimeType=x-scheme-handler/halvane;",
                             "Actions=settings;scan;setup;quit;"})
        EXPECT_TRUE(entry.contains(QString::fromUtf8(line))) << line;
    const QStringList commands = entry.filter(QRegularExpression("^Exec="));
    EXPECT_EQ(commands, (QStringList{exec + " %u", exec + " halvane://settings", exec + " halvane://scan",
                                     exec + " halvane://setup", exec + " --quit"}));
    for (const char* name : {"Settings…", "Scan now", "Set up face…", "Quit Halvane"})
        EXPECT_TRUE(entry.contains("Name=" + QString::fromUtf8(name))) << name;

    // The desktop's own look-up of the scheme's handler (what xdg-open asks on GNOME) finds the entry.
    if (const QString gio = QStandardPaths::findExecutable("gio"); !gio.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_DATA_DIRS", prefix + "/share");
        environment.insert("XDG_DATA_HOME", folder.filePath("data"));
        environment.insert("XDG_CONFIG_HOME", folder.filePath("config"));
        const auto [found, handlers] = run(gio, {"mime", "x-scheme-handler/halvane"}, environment);
        EXPECT_TRUE(handlers.contains("com.halvane.app.desktop")) << handlers.toStdString();
    }

    // The installed program's login item.
    QTemporaryDir home;
    QFile scenario(home.filePath("scenario.json"));
    ASSERT_TRUE(scenario.open(QIODevice::WriteOnly));
    scenario.write(R"({"events": [{"at": 1, "event": "pointer", "x": 10, "y": 10}]})");
    scenario.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("BRIMVALE_SCENARIO", scenario.fileName());
    environment.insert("BRIMVALE_CLOCK", "virtual");
    environment.remove("BRIMVALE_OUT");
    environment.remove("XDG_CONFIG_HOME");
    // Nothing of this machine's desktop is reached: no session bus, settings in memory.
    environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    environment.insert("GSETTINGS_BACKEND", "memory");
    const auto [ran, said] = run(program, {}, environment);
    EXPECT_EQ(ran, 0) << said.toStdString();
    const QString autostart = home.filePath(".config/autostart/brimvale.desktop");
    const QStringList login = QString::fromUtf8(contentsOf(autostart)).split('\n');
    EXPECT_TRUE(login.contains(exec)) << login.join('\n').toStdString();
    EXPECT_TRUE(login.contains("Icon=com.halvane.app"));
    const auto [validLogin, loginComplaints] = run(validate, {autostart});
    EXPECT_EQ(validLogin, 0) << loginComplaints.toStdString();
}
