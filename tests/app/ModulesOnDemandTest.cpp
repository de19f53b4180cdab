#include "support/DbusSession.h"
#include "support/ProgramCopy.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The files a process has mapped, one each.
QStringList mappedFiles(qint64 pid) {
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly)) return {};
    QStringList files;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype slash = line.indexOf('/');
        if (slash >= 0) files.append(QString::fromUtf8(line.mid(slash)));
    }
    files.removeDuplicates();
    return files;
}

}  // namespace

// A start that looks for no face (this desktop's services, no scenario, a
// user past the first launch, as the idle measurement runs it) maps neither
// the face stack nor any of OpenCV's or dlib's libraries; with the calendar
// off, neither the calendar module nor libecal's libraries. The sound output
// is asked for at launch (the headphone card's first look), so the sound
// module is open, having found in the program all it takes from it; so is
// the calendar module once the calendar is on.
TEST(ModulesOnDemand, AnIdleProgramHasMappedOnlyTheModulesItAskedFor) {
    ASSERT_FALSE(qEnvironmentVariable("BRIMVALE_BINARY").isEmpty()) << "run through ctest";
    DbusSession session;
    ASSERT_TRUE(session.isRunning()) << session.error().toStdString();
    const struct {
        bool calendar;
        QStringList mapped;
        QStringList unmapped;
    } cases[] = {
        {false,
         {"brimvale_soundstack", "libpulse"},
         {"brimvale_facestack", "libopencv_", "libdlib", "brimvale_calendarstack", "libecal", "libedataserver",
          "libical"}},
        {true, {"brimvale_soundstack", "brimvale_calendarstack", "libecal"}, {"brimvale_facestack", "libopencv_"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.calendar ? "the calendar on" : "the calendar off");
        QTemporaryDir home;
        ASSERT_TRUE(QDir().mkpath(home.filePath("Library/Preferences")));
        QFile defaults(home.filePath("Library/Preferences/com.halvane.app.json"));
        ASSERT_TRUE(defaults.open(QIODevice::WriteOnly));
        defaults.write(
            QStringLiteral(R"({"onboardingDone": {"t": "bool", "v": true}, "showCalendar": {"t": "bool", "v": %1}})")
                .arg(c.calendar ? "true" : "false")
                .toUtf8());
        defaults.close();
        ProgramCopy program(home.path(), {{},
                                          {},
                                          {},
                                          {{"DBUS_SESSION_BUS_ADDRESS", session.address()},
                                           {"DBUS_SYSTEM_BUS_ADDRESS", session.address()},
                                           {"GSETTINGS_BACKEND", "memory"}}});
        ASSERT_FALSE(program.waitForLog("launch: loginItemRegistered").isEmpty()) << program.errors().toStdString();
        const QStringList files = mappedFiles(program.process().processId());
        ASSERT_FALSE(files.filter("brimvale").isEmpty()) << "the maps were read";
        for (const QString& part : c.mapped) EXPECT_FALSE(files.filter(part).isEmpty()) << part.toStdString();
        for (const QString& part : c.unmapped) EXPECT_EQ(files.filter(part), QStringList{}) << part.toStdString();
        EXPECT_EQ(program.log().filter("won't open"), QStringList{});
        program.process().terminate();
        EXPECT_EQ(program.finish(), 0) << program.errors().toStdString();
    }
}
