#include "support/ProgramCopy.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A scenario that writes a state line every second for four minutes: long
// enough for the test to reach the copy, which it ends itself.
QByteArray stateEverySecond() {
    QByteArray events;
    for (int at = 0; at < 240; ++at)
        events += (at ? ", " : "") + QByteArray(R"({"at": )") + QByteArray::number(at) + R"(, "event": "state"})";
    return R"({"events": [)" + events + "]}";
}

bool settingsOpen(const QJsonObject& state) { return state["settingsWindow"].toObject()["open"].toBool(); }

}  // namespace

// A copy started with a link while another runs (as the desktop starts one
// for xdg-open or its entry's actions) hands the link over and says the
// program is already running; the running copy acts on it as on any URL:
// the settings open, and a scan asks first; it quits before it makes
// anything of its own. --quit from a third copy ends
// the running one through its own quit path, with status 0.
TEST(RunningCopy, LinksAndARequestToQuitFromAnotherCopyReachTheRunningOne) {
    ASSERT_FALSE(qEnvironmentVariable("BRIMVALE_BINARY").isEmpty()) << "run through ctest";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    writeFile(home.filePath("long.json"), stateEverySecond());
    ProgramCopy running(home.path(), {home.filePath("long.json"), home.filePath("out"), {}, {}});
    ASSERT_FALSE(running.waitForState([](const QJsonObject&) { return true; }).isEmpty())
        << running.errors().toStdString();
    EXPECT_FALSE(settingsOpen(running.waitForState([](const QJsonObject&) { return true; })));

    // With no sound server to reach, a copy that made this desktop's
    // services would log so; one that only refuses makes none of them.
    ProgramCopy settings(home.path(),
                         {{}, {}, {"halvane://settings"}, {{"PULSE_SERVER", home.filePath("no-sound-server")}}});
    EXPECT_EQ(settings.finish(), 0);
    EXPECT_EQ(settings.errors(), "Brimvale is already running.\n");
    EXPECT_FALSE(running.waitForState(settingsOpen).isEmpty()) << "the running copy opened its settings";

    ProgramCopy scan(home.path(), {{}, {}, {"halvane://scan"}, {}});
    EXPECT_EQ(scan.finish(), 0);
    const auto askedToScan = [](const QJsonObject& state) {
        for (const auto& alert : state["alerts"].toArray())
            if (alert.toObject()["message"] == "Scan your face now?") return true;
        return false;
    };
    EXPECT_FALSE(running.waitForState(askedToScan).isEmpty()) << "a scan from a link asks first";

    ProgramCopy quit(home.path(), {{}, {}, {"--quit"}, {}});
    EXPECT_EQ(quit.finish(), 0);
    EXPECT_EQ(quit.errors(), "") << "asked to quit, it has nothing to say";
    EXPECT_EQ(running.finish(), 0) << running.errors().toStdString();
    const QStringList log = running.log();
    EXPECT_EQ(log.filter("launch: handed 1 link(s) to the running copy").size(), 2);
    EXPECT_EQ(log.filter("launch: asked the running copy to quit").size(), 1);
    EXPECT_EQ(log.filter("launch: another copy asked this one to quit").size(), 1);
    EXPECT_EQ(log.filter(QRegularExpression("launch: Brimvale \\S+ started \\(pid \\d+\\)$")).size(), 4)
        << "each copy says it started";
    EXPECT_EQ(log.filter("sound:").size(), 0) << "the refusing copy made no services before it quit";
    EXPECT_EQ(log.filter("launch: first island frame").size(), 1) << "only the running copy drew an island";

    // With nothing running, --quit starts nothing.
    ProgramCopy alone(home.path(), {{}, {}, {"--quit"}, {}});
    EXPECT_EQ(alone.finish(), 0);
    EXPECT_EQ(alone.errors(), "");
    EXPECT_EQ(running.log().filter("launch: hangWatchdogStarted").size(), 1) << "no second launch";
}

// The desktop opening a link while the program is not running starts it
// with the link: it acts on it once launched.
TEST(RunningCopy, AFirstCopyStartedWithALinkActsOnItOnceLaunched) {
    ASSERT_FALSE(qEnvironmentVariable("BRIMVALE_BINARY").isEmpty()) << "run through ctest";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    writeFile(home.filePath("short.json"), R"({"events": [{"at": 1, "event": "state", "label": "launched"}]})");
    ProgramCopy first(
        home.path(),
        {home.filePath("short.json"), home.filePath("out"), {"halvane://settings"}, {{"BRIMVALE_CLOCK", "virtual"}}});
    EXPECT_EQ(first.finish(), 0) << first.errors().toStdString();
    EXPECT_TRUE(settingsOpen(first.waitForState([](const QJsonObject&) { return true; }, 0)));
}
