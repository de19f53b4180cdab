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
// the face stack nor any of OpenCV's or dlib's libraries.
TEST(FaceStackOnDemand, AnIdleProgramHasMappedNoneOfTheFaceStack) {
    ASSERT_FALSE(qEnvironmentVariable("BRIMVALE_BINARY").isEmpty()) << "run through ctest";
    DbusSession session;
    ASSERT_TRUE(session.isRunning()) << session.error().toStdString();
    QTemporaryDir home;
    ASSERT_TRUE(QDir().mkpath(home.filePath("Library/Preferences")));
    QFile defaults(home.filePath("Library/Preferences/com.halvane.app.json"));
    ASSERT_TRUE(defaults.open(QIODevice::WriteOnly));
    defaults.write(R"({"onboardingDone": {"t": "bool", "v": true}})");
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
    for (const char* part : {"brimvale_facestack", "libopencv_", "libdlib"})
        EXPECT_EQ(files.filter(part), QStringList{}) << part;
    program.process().terminate();
    EXPECT_EQ(program.finish(), 0) << program.errors().toStdString();
}
