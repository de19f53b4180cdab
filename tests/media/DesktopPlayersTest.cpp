#include "support/DbusSession.h"
#include "support/TestMprisPlayer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The program's log, read until a line containing `text` shows or the program ends.
QString waitForLogLine(const QString& path, QProcess& process, const QString& text) {
    QDeadlineTimer failsafe(60000);
    while (!failsafe.hasExpired() && process.state() != QProcess::NotRunning) {
        QFile log(path);
        if (log.open(QIODevice::ReadOnly))
            for (const QByteArray& line : log.readAll().split('\n'))
                if (line.contains(text.toUtf8())) return QString::fromUtf8(line);
        // Wakes at the program's own output, or a moment later.
        process.waitForReadyRead(200);
        process.readAll();
    }
    return {};
}

}  // namespace

TEST(DesktopPlayers, WithoutAScenarioTheProgramFollowsSpotifyOnTheSessionBus) {
    ASSERT_FALSE(qEnvironmentVariable("BRIMVALE_BINARY").isEmpty()) << "run through ctest";
    DbusSession session;
    ASSERT_TRUE(session.isRunning()) << session.error().toStdString();
    TestMprisPlayer spotify(session.address(), "spotify");
    spotify.publish({"/com/spotify/track/4uLU6hMC",
                     "Never Gonna",
                     {"Rick Astley"},
                     "Whenever",
                     213'573'000,
                     "https://i.scdn.co/image/ab67",
                     {}},
                    "Playing", 5'000'000);

    QTemporaryDir home;
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.remove("BRIMVALE_SCENARIO");
    environment.remove("BRIMVALE_OUT");
    // Both buses are the private one: the test never reaches the user's desktop.
    environment.insert("DBUS_SESSION_BUS_ADDRESS", session.address());
    environment.insert("DBUS_SYSTEM_BUS_ADDRESS", session.address());
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(qEnvironmentVariable("BRIMVALE_BINARY"), {});
    ASSERT_TRUE(program.waitForStarted(10000));

    const QString line = waitForLogLine(home.path() + "/Library/Logs/Brimvale/scan.log", program, "media: playing");
    program.kill();
    program.waitForFinished(10000);
    EXPECT_TRUE(line.contains("Never Gonna")) << line.toStdString();
}
