#include "platform/desktop/session/AutostartLoginItems.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}  // namespace

// The entry's command survives spaces, quotes and the desktop's reserved
// characters in the program's path.
TEST(AutostartLoginItems, RegisteringWritesOneEntryThatStartsThisProgram) {
    QTemporaryDir config;
    const QString program = config.path() + R"(/my "apps"/Brim $vale 100%\bin)";
    AutostartLoginItems items(program, config.path());
    EXPECT_FALSE(items.isRegistered());

    ASSERT_TRUE(items.registerMainApp()) << items.failure().toStdString();
    EXPECT_EQ(QDir(config.path() + "/autostart").entryList(QDir::Files), QStringList({"brimvale.desktop"}));
    const QByteArray entry = contentsOf(items.entryPath());
    EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(entry.contains("\nType=Application\n"));
    const QByteArray exec = R"(Exec=")" + (config.path() + R"(/my \\"apps\\"/Brim \\$vale 100%%\\\\bin")").toUtf8();
    EXPECT_TRUE(entry.contains("\n" + exec + "\n")) << entry.toStdString();
    // Not installed, the icon is the file in the resource folder beside the program.
    EXPECT_TRUE(
        entry.contains("\nIcon=" + (config.path() + R"(/my "apps"/resources/com.halvane.app.svg)").toUtf8() + "\n"))
        << entry.toStdString();
    EXPECT_TRUE(items.isRegistered());
    EXPECT_FALSE(AutostartLoginItems("/usr/bin/other", config.path()).isRegistered())
        << "an entry for another program is not ours";

    ASSERT_TRUE(items.registerMainApp());
    EXPECT_EQ(QDir(config.path() + "/autostart").entryList(QDir::Files).size(), 1);

    ASSERT_TRUE(items.unregisterMainApp());
    EXPECT_FALSE(QFile::exists(items.entryPath()));
    EXPECT_FALSE(items.isRegistered());
    EXPECT_TRUE(items.unregisterMainApp()) << "nothing to remove is no failure";
}

// A folder that cannot be made (a file stands in its place) or a path no
// entry can hold is refused with a reason.
TEST(AutostartLoginItems, AnUnwritableFolderOrPathIsRefusedWithAReason) {
    QTemporaryDir config;
    QFile blocker(config.path() + "/autostart");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    AutostartLoginItems items("/usr/bin/brimvale", config.path());
    EXPECT_FALSE(items.registerMainApp());
    EXPECT_FALSE(items.failure().isEmpty());
    EXPECT_FALSE(items.isRegistered());
    EXPECT_FALSE(items.unregisterMainApp());
    EXPECT_FALSE(items.failure().isEmpty());
    ASSERT_TRUE(blocker.remove());

    AutostartLoginItems broken("/opt/brim\nvale", config.path());
    EXPECT_FALSE(broken.registerMainApp());
    EXPECT_FALSE(broken.failure().isEmpty());
    EXPECT_FALSE(QFile::exists(broken.entryPath()));
}
