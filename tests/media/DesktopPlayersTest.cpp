#include "support/DbusSession.h"
#include "support/ProgramCopy.h"
#include "support/TestMprisPlayer.h"
#include "support/XvfbDisplay.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QMap>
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

// The program as a user starts it, on the private bus `session` (both
// buses, so the test never reaches the user's desktop) and in its own home.
void startProgram(QProcess& program, const QString& home, const DbusSession& session,
                  const QMap<QString, QString>& more = {}) {
    QMap<QString, QString> variables{{"DBUS_SESSION_BUS_ADDRESS", session.address()},
                                     {"DBUS_SYSTEM_BUS_ADDRESS", session.address()}};
    variables.insert(more);
    program.setProcessEnvironment(ProgramCopy::environmentFor(home, {{}, {}, {}, variables}));
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(qEnvironmentVariable("BRIMVALE_BINARY"), {});
}

void stopProgram(QProcess& program) {
    program.kill();
    program.waitForFinished(10000);
}

const TestMprisPlayer::Track kSong{"/com/spotify/track/4uLU6hMC",
                                   "Never Gonna",
                                   {"Rick Astley"},
                                   "Whenever",
                                   213'573'000,
                                   "https://i.scdn.co/image/ab67",
                                   {}};

}  // namespace

TEST(DesktopPlayers, WithoutAScenarioTheProgramFollowsSpotifyOnTheSessionBus) {
    ASSERT_FALSE(qEnvironmentVariable("BRIMVALE_BINARY").isEmpty()) << "run through ctest";
    DbusSession session;
    ASSERT_TRUE(session.isRunning()) << session.error().toStdString();
    TestMprisPlayer spotify(session.address(), "spotify");
    spotify.publish(kSong, "Playing", 5'000'000);

    QTemporaryDir home;
    QProcess program;
    startProgram(program, home.path(), session);
    ASSERT_TRUE(program.waitForStarted(10000));

    const QString line = waitForLogLine(home.path() + "/Library/Logs/Brimvale/scan.log", program, "media: playing");
    stopProgram(program);
    EXPECT_TRUE(line.contains("Never Gonna")) << line.toStdString();
}

// On a real (virtual) X server, the wheel over the pill changes Spotify's
// own volume, also where the drop target's strip, a window of the program's
// own, lies over the island's top.
TEST(DesktopPlayers, TheWheelOverThePillChangesThePlayersVolume) {
    ASSERT_FALSE(qEnvironmentVariable("BRIMVALE_BINARY").isEmpty()) << "run through ctest";
    if (!XvfbDisplay::isInstalled())
        GTEST_SKIP() << "Xvfb is not installed (scripts/deps.sh installs xvfb); this test needs a real X server";
    DbusSession session;
    ASSERT_TRUE(session.isRunning()) << session.error().toStdString();
    TestMprisPlayer spotify(session.address(), "spotify");
    spotify.publish(kSong, "Playing", 5'000'000);
    const QSize screen(1280, 800);
    XvfbDisplay x(screen);
    ASSERT_TRUE(x.isRunning()) << x.problem().toStdString();

    QTemporaryDir home;
    QProcess program;
    startProgram(program, home.path(), session, {{"DISPLAY", x.name()}, {"QT_QPA_PLATFORM", "xcb"}});
    ASSERT_TRUE(program.waitForStarted(30000));
    const auto window = x.waitForWindow(program.processId(), QSize(900, 420), 60);
    ASSERT_TRUE(window) << "the island's panel never showed";
    ASSERT_FALSE(waitForLogLine(home.path() + "/Library/Logs/Brimvale/scan.log", program, "media: playing").isEmpty());
    // The pill: wider than the idle island, as tall as a pill.
    ASSERT_TRUE(x.waitForShape(
        *window, [](const XvfbDisplay::Shape& s) { return s.drawn.width() > 120; }, 60));
    const QRect pill = x.shapeOf(*window).drawn;

    // Its top, by the middle: where the drop target's strip lies.
    const int left = (screen.width() - 900) / 2;
    for (const int y : {pill.top() + 4, pill.bottom() - 3}) {
        SCOPED_TRACE(y);
        const int before = int(spotify.calls().filter("Set Volume").size());
        x.movePointer(left + pill.center().x(), y);
        // The pointer on the pill opens the music card, its top still under the strip.
        ASSERT_TRUE(x.waitForShape(
            *window, [](const XvfbDisplay::Shape& s) { return s.drawn.height() > 60; }, 60));
        x.pressButton(4);  // the wheel, one notch up
        x.releaseButton(4);
        x.sync();
        QDeadlineTimer failsafe(30000);
        while (spotify.calls().filter("Set Volume").size() == before && !failsafe.hasExpired())
            program.waitForReadyRead(100);
        EXPECT_GT(spotify.calls().filter("Set Volume").size(), before) << spotify.calls().join(", ").toStdString();
    }
    stopProgram(program);
}
