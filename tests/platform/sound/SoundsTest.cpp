/*
 * Checks the name table that both forms of Sounds share, then the simulated form and the desktop
 * form in turn. Names are matched exactly, case included, and play returns false for an unknown
 * one. The simulated form records a request either way, while the desktop form tells of an
 * unreachable sound server through its callback.
 */
#include "platform/desktop/soundstack/CanberraSounds.h"
#include "platform/sim/sound/SimSounds.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <cstdio>

#include <unistd.h>

#include <gtest/gtest.h>

TEST(Sounds, EveryNameMapsToAnEventTheDesktopThemeShips) {
    const QString theme = "/usr/share/sounds/freedesktop/stereo/";
    if (!QFileInfo::exists(theme)) GTEST_SKIP() << "the freedesktop sound theme is not installed";
    QStringList names;
    for (const auto& entry : Sounds::table()) {
        names.append(entry.name);
        // Glass, for example, maps to alarm-clock-elapsed, so the file looked for is
        // alarm-clock-elapsed.oga in the theme's stereo folder.
        EXPECT_TRUE(QFileInfo::exists(theme + entry.themeEvent + ".oga")) << entry.name << " → " << entry.themeEvent;
    }
    QStringList sorted = names;
    sorted.sort();
    // The table itself must be written in sorted order, so a new entry goes in its place and not
    // at the end.
    EXPECT_EQ(names, sorted);
    EXPECT_TRUE(names.contains("Glass")) << "the timer's default end sound";
    EXPECT_TRUE(names.contains("Ping")) << "the calendar's reminder";
    EXPECT_EQ(Sounds::themeEvent("Glass"), "alarm-clock-elapsed");
    EXPECT_EQ(Sounds::themeEvent("Ping"), "message-new-instant");
    EXPECT_EQ(Sounds::themeEvent("glass"), "") << "names are exact";
}

TEST(Sounds, TheSimulatedFormRecordsEveryRequestAndSoundsOnlyItsNames) {
    SimSounds sounds;
    EXPECT_EQ(sounds.names(), Sounds::tableNames());
    EXPECT_TRUE(sounds.play("Glass"));
    EXPECT_FALSE(sounds.play("Trumpet"));
    EXPECT_FALSE(sounds.play(""));

    sounds.setNames({"Zither", "Bell"});
    EXPECT_EQ(sounds.names(), QStringList({"Bell", "Zither"}));
    EXPECT_TRUE(sounds.play("Zither"));
    EXPECT_FALSE(sounds.play("Glass"));
    // Refused requests are in the record too, and setNames changes what sounds without clearing
    // what was asked before.
    EXPECT_EQ(sounds.played(), QStringList({"Glass", "Trumpet", "", "Zither", "Glass"}));
}

TEST(Sounds, TheDesktopFormPlaysNothingForUnknownNamesAndNeverFails) {
    QStringList reports;
    CanberraSounds sounds([&](const QString& text) { reports.append(text); });
    EXPECT_EQ(sounds.names(), Sounds::tableNames());
    for (const char* name : {"", "Trumpet", "glass"}) EXPECT_FALSE(sounds.play(name)) << name;
    EXPECT_TRUE(reports.isEmpty()) << "a name with no sound is not a problem";

    // With or without a sound device here: it returns, and a device problem
    // is told once however often sounds are asked for.
    for (const char* name : {"Glass", "Ping", "Glass"}) sounds.play(name);
    EXPECT_LE(reports.size(), 1) << reports.join('\n').toStdString();
}

TEST(Sounds, WithoutASoundServerTheDesktopFormSaysSoOnceAndWritesNothingToStandardError) {
    QTemporaryDir nowhere;
    const QByteArray previous = qgetenv("PULSE_SERVER");
    // The socket path lies in a new, empty folder, so connecting fails even on a machine with a
    // running sound server.
    qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(nowhere.path()) + "/no-server");
    QTemporaryFile captured;
    ASSERT_TRUE(captured.open());
    // Flushed before descriptor 2 is swapped, so that earlier text still goes to the real standard
    // error.
    std::fflush(stderr);
    const int savedError = ::dup(2);
    ::dup2(captured.handle(), 2);
    QStringList reports;
    {
        // The inner block destroys the sounds before descriptor 2 is restored, so the destructor
        // too runs while standard error is redirected.
        CanberraSounds sounds([&](const QString& text) { reports.append(text); });
        for (const char* name : {"Glass", "Ping", "Glass"}) EXPECT_FALSE(sounds.play(name)) << name;
    }
    std::fflush(stderr);
    ::dup2(savedError, 2);
    ::close(savedError);
    // qgetenv gives an empty value for an unset variable, so the variable is removed here and not
    // left behind as an empty one.
    if (previous.isEmpty())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", previous);
    EXPECT_EQ(captured.readAll(), QByteArray()) << "the sound devices' own library stays out of it";
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith("sounds: cannot reach the sound server")) << reports[0].toStdString();
}
