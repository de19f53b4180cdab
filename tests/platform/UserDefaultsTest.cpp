/*
 * Checks a typed key-value store that keeps its values in one JSON file. Many tests write through
 * one UserDefaults and then build a second on the same path, so what they compare is the file and
 * not the first object's memory. The file is read during construction, so a test that needs a bad
 * file puts it in place first. Trouble comes back two ways: as false from the call that writes,
 * and as a text handed to the callback, which the tests gather in a list and count.
 */
#include "base/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "support/ResourceLimits.h"
#include "support/TestHost.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRectF>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TEST(UserDefaults, ValuesKeepTheirTypesAcrossAReload) {
    // With defaultsInFile set, env.defaults() saves to env.defaultsPath(), which the reload below
    // depends on.
    TestHost env({.defaultsInFile = true});
    // The last three digits are milliseconds, so a date kept only to the second would fail the
    // comparison after the reload.
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1'767'000'000'123);
    auto& d = env.defaults();
    d.set("flag", true);
    d.set("count", 42);
    d.set("ratio", 0.25);
    d.set("name", QString("week"));
    // The length has to be given: the first byte is zero, and without it the array would end there
    // and be empty. The byte 0xff is not valid UTF-8, so this value can't go into JSON as plain
    // text.
    d.set("blob", QByteArray("\x00\x01\xff", 3));
    d.set("when", when);
    // The items are byte arrays, so each item's type has to survive as well as the list's.
    d.set("list", QVariantList{QByteArray("a"), QByteArray("b")});
    d.set("table", QVariantMap{{"spotify", 0.5}});

    UserDefaults reloaded(env.defaultsPath());
    EXPECT_EQ(reloaded.boolValue("flag"), true);
    EXPECT_EQ(reloaded.integerValue("count"), 42);
    EXPECT_EQ(reloaded.doubleValue("ratio"), 0.25);
    EXPECT_EQ(reloaded.stringValue("name"), QString("week"));
    EXPECT_EQ(reloaded.dataValue("blob"), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(reloaded.dateValue("when"), when);
    EXPECT_EQ(reloaded.listValue("list"), (QVariantList{QByteArray("a"), QByteArray("b")}));
    EXPECT_EQ(reloaded.dictionaryValue("table"), (QVariantMap{{"spotify", 0.5}}));
}

namespace {

// A file that can't be opened gives empty bytes, just as an empty file does, so callers can't tell
// the two apart.
QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes the parent folders first, because opening a file for writing doesn't create them. A failed
// ASSERT_TRUE leaves only this function; the test that called it runs on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

}  // namespace

// On a full disk the old file stays whole and the write says it failed.
TEST(UserDefaults, AFullDiskKeepsTheOldFileAndAnswersFalse) {
    TestHost env;
    QStringList reports;
    UserDefaults d(env.defaultsPath(), [&](const QString& text) { reports.append(text); });
    ASSERT_TRUE(d.set(Settings::showLyrics.text(), true));
    ASSERT_TRUE(d.set("name", QString("kept")));
    const QByteArray before = contentsOf(env.defaultsPath());
    {
        // The limit is half the size of the present file, while the new value alone has 4096
        // characters, so the save can't fit. The block keeps the limit to this one save.
        FileSizeLimit full(rlim_t(before.size() / 2));
        EXPECT_FALSE(d.set("name", QString(4096, QChar('x'))));
    }
    EXPECT_EQ(contentsOf(env.defaultsPath()), before);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith("settings: couldn't save")) << reports[0].toStdString();
    EXPECT_EQ(QDir(QFileInfo(env.defaultsPath()).absolutePath()).entryList(QDir::Files).size(), 1)
        << "no temporary file is left behind";
    // The text that failed to save is not in the file, so a reload finds the value from the last
    // good save.
    UserDefaults reloaded(env.defaultsPath());
    EXPECT_FALSE(reloaded.hadCorruptFile());
    EXPECT_EQ(reloaded.stringValue("name"), QString("kept"));
}

// A FIFO, a device or an endless file at the settings path would hang the
// start (before the single-instance check) or fill the memory: each counts as
// unreadable and is set aside.
TEST(UserDefaults, AFifoDeviceOrHugeFileIsSetAsideUnread) {
    // The makers take the path as encoded bytes because mkfifo, symlink and open want C strings.
    // An ASSERT inside a maker leaves only that lambda, not the test.
    const struct {
        const char* what;
        std::function<void(const QByteArray& path)> make;
    } cases[] = {
        {"a FIFO", [](const QByteArray& path) { ASSERT_EQ(::mkfifo(path.constData(), 0600), 0); }},
        {"a link to /dev/zero", [](const QByteArray& path) { ASSERT_EQ(::symlink("/dev/zero", path.constData()), 0); }},
        {"a file over the limit",
         [](const QByteArray& path) {
             const int fd = ::open(path.constData(), O_WRONLY | O_CREAT, 0600);
             ASSERT_GE(fd, 0);
             // One byte past the limit, so a size check that is off by one would let the file
             // through.
             ASSERT_EQ(::ftruncate(fd, UserDefaults::kMaxFileBytes + 1), 0);  // sparse: costs no disk
             ::close(fd);
         }},
    };
    for (const auto& c : cases) {
        TestHost env;
        // None of the makers creates folders, so the parent has to exist before they run.
        QDir().mkpath(QFileInfo(env.defaultsPath()).absolutePath());
        c.make(QFile::encodeName(env.defaultsPath()));
        QStringList reports;
        UserDefaults d(env.defaultsPath(), [&](const QString& text) { reports.append(text); });
        EXPECT_TRUE(d.hadCorruptFile()) << c.what;
        ASSERT_EQ(reports.size(), 1) << c.what;
        EXPECT_TRUE(reports[0].startsWith("settings: couldn't read")) << reports[0].toStdString();
        // Setting the odd entry aside must free the path: the next save succeeds there and a
        // reload can read it.
        EXPECT_TRUE(d.set("flag", true)) << c.what;
        EXPECT_EQ(UserDefaults(env.defaultsPath()).boolValue("flag"), true) << c.what;
    }
}

// Values this copy can't read (a newer version's type, a text where a number
// belongs, one odd item in a list) go back into the file as they were.
TEST(UserDefaults, UnreadableValuesAreWrittenBackUnchanged) {
    TestHost env;
    const QJsonObject future{{"t", "colour"}, {"v", "#ff0000"}};
    const QJsonObject notANumber{{"t", "int"}, {"v", "twelve"}};
    // One item is readable and the other has an unknown type tag. Reading skips the second, but
    // the file must keep both.
    const QJsonObject mixedList{
        {"t", "list"},
        {"v", QJsonArray{QJsonObject{{"t", "string"}, {"v", "a.txt"}}, QJsonObject{{"t", "bookmark2"}, {"v", 1}}}}};
    writeFile(env.defaultsPath(), QJsonDocument(QJsonObject{{"future", future},
                                                            {"count", notANumber},
                                                            {"files", mixedList},
                                                            {"flag", QJsonObject{{"t", "bool"}, {"v", true}}}})
                                      .toJson());
    QStringList reports;
    UserDefaults d(env.defaultsPath(), [&](const QString& text) { reports.append(text); });
    // One report each for "future", "count" and the odd item in "files"; "flag" is readable and
    // adds none.
    EXPECT_EQ(reports.size(), 3);
    EXPECT_FALSE(d.contains("future"));
    EXPECT_FALSE(d.integerValue("count"));
    EXPECT_EQ(d.listValue("files"), QVariantList{QString("a.txt")}) << "the readable items can be read";

    // Changing an unrelated key rewrites the file, which is the moment when the unread values
    // could be lost.
    ASSERT_TRUE(d.set("flag", false));
    auto root = QJsonDocument::fromJson(contentsOf(env.defaultsPath())).object();
    EXPECT_EQ(root["future"].toObject(), future);
    EXPECT_EQ(root["count"].toObject(), notANumber);
    EXPECT_EQ(root["files"].toObject(), mixedList);

    // Written by this copy, the key holds what was written.
    ASSERT_TRUE(d.set("files", QVariantList{QString("b.txt")}));
    // The key goes from the file too, although contains() answered false for it: removal has to
    // reach the values kept back unread.
    d.remove("future");
    root = QJsonDocument::fromJson(contentsOf(env.defaultsPath())).object();
    EXPECT_FALSE(root.contains("future"));
    EXPECT_EQ(UserDefaults(env.defaultsPath()).listValue("files"), QVariantList{QString("b.txt")});
    EXPECT_EQ(root["count"].toObject(), notANumber);
}

// The file names the shelf's files and the face-unlock switch: this user's only.
TEST(UserDefaults, TheFileIsPrivateWhateverTheUmask) {
    TestHost env;
    // Under this umask a file created with the usual 0666 would end up as 0644, so 0600 shows that
    // the store sets the mode itself. The umask belongs to the whole process, so the old one is
    // put back before an ASSERT can end the test.
    const mode_t old = ::umask(022);
    UserDefaults d(env.defaultsPath());
    d.set("flag", true);
    ::umask(old);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(env.defaultsPath()).constData(), &info), 0);
    // st_mode also holds the file type, which the mask removes.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// The getters ending in Value answer with an empty optional when the stored type doesn't fit,
// while boolean() and number() answer with their second argument. Conversion goes one way: the
// integer 7 reads as 7.0, but 3.5 doesn't read as an integer.
TEST(UserDefaults, AValueOfAnotherTypeCountsAsAbsent) {
    TestHost env;
    auto& d = env.defaults();
    d.set(Settings::showLyrics.text(), QString("yes"));
    d.set("count", 3.5);
    d.set("whole", 7);
    EXPECT_FALSE(d.boolValue(Settings::showLyrics.text()));
    EXPECT_TRUE(d.boolean(Settings::showLyrics.text(), true));
    EXPECT_FALSE(d.integerValue("count")) << "a double is not an integer";
    EXPECT_EQ(d.number("whole", 0), 7.0) << "an integer reads as a number";
    EXPECT_FALSE(d.stringValue("whole"));
}

TEST(UserDefaults, ACorruptFileIsSetAsideNotOverwritten) {
    TestHost env;
    QDir().mkpath(QFileInfo(env.defaultsPath()).absolutePath());
    {
        // The block closes the file, so its bytes are written out before the store reads them.
        QFile file(env.defaultsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{ this is not json");
    }
    QStringList reports;
    UserDefaults d(env.defaultsPath(), [&](const QString& text) { reports.append(text); });
    EXPECT_TRUE(d.hadCorruptFile());
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith("settings: couldn't read")) << reports[0].toStdString();

    d.set("flag", true);
    // The end of the new name isn't fixed here, so the copy is found by pattern. Exactly one match
    // means the later save made no second copy.
    const auto aside =
        QDir(QFileInfo(env.defaultsPath()).absolutePath()).entryList({"com.halvane.app.json.corrupt-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    QFile kept(QFileInfo(env.defaultsPath()).absolutePath() + "/" + aside[0]);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("{ this is not json"));
    EXPECT_EQ(UserDefaults(env.defaultsPath()).boolValue("flag"), true);
}

TEST(UserDefaults, RefusesValuesItCannotKeep) {
    TestHost env;
    QStringList reports;
    UserDefaults d({}, [&](const QString& text) { reports.append(text); });
    EXPECT_FALSE(d.set("rect", QRectF(0, 0, 1, 1)));
    // A list is a type the store accepts, so the check has to look inside it: one unsupported item
    // refuses the whole list.
    EXPECT_FALSE(d.set("nested", QVariantList{QVariant(QPointF())}));
    // JSON has no number for NaN or infinity, so both are refused, alone or inside a list.
    EXPECT_FALSE(d.set("ratio", std::numeric_limits<double>::quiet_NaN())) << "the file can't keep NaN";
    EXPECT_FALSE(d.set("list", QVariantList{std::numeric_limits<double>::infinity()}));
    // A refused value isn't held in memory either, unlike a value that was accepted but couldn't
    // be saved.
    EXPECT_FALSE(d.contains("rect"));
    EXPECT_FALSE(d.contains("ratio"));
    EXPECT_EQ(reports.size(), 4);
}

TEST(UserDefaults, AFailedSaveIsReportedNotTakenForSuccess) {
    TestHost env;
    // A plain file stands where the path needs a folder, so the save fails whatever rights the
    // user running the test has.
    QFile blocker(env.home() + "/not-a-folder");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QStringList reports;
    UserDefaults d(env.home() + "/not-a-folder/prefs.json", [&](const QString& text) { reports.append(text); });
    EXPECT_FALSE(d.set(Settings::watchdogRelaunchedAt.text(), 1.0e9));
    EXPECT_EQ(d.doubleValue(Settings::watchdogRelaunchedAt.text()), 1.0e9) << "kept for this run";
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith("settings: couldn't save")) << reports[0].toStdString();
}

TEST(UserDefaults, TellsObserversOfRealChangesOnly) {
    TestHost env;
    auto& d = env.defaults();
    QSignalSpy spy(&d, &UserDefaults::changed);
    d.set("flag", true);
    d.set("flag", true);
    d.set("flag", 1);  // same number, other type: a change
    d.remove("flag");
    d.remove("flag");
    // The three signals are the first set, the change from true to 1, and the first remove. The
    // repeated set and the second remove are silent.
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy[0][0].toString(), "flag");
}

TEST(UserDefaults, ManyThreadsWriteSafely) {
    TestHost env({.defaultsInFile = true});
    // Both threads share one store and one file, so a save from one must not drop the other's key.
    // Each loop ends at 199, and both last values must be on disk whichever thread finishes last.
    auto& d = env.defaults();
    std::thread a([&] {
        for (int i = 0; i < 200; ++i) d.set("a", i);
    });
    std::thread b([&] {
        for (int i = 0; i < 200; ++i) d.set("b", i);
    });
    a.join();
    b.join();
    UserDefaults reloaded(env.defaultsPath());
    EXPECT_EQ(reloaded.integerValue("a"), 199);
    EXPECT_EQ(reloaded.integerValue("b"), 199);
}

// Removing all but a few keys writes the file once; a write that fails
// leaves the file as it was.
TEST(UserDefaults, RemovingAllButSomeKeysWritesOnceOrLeavesTheFileWhole) {
    TestHost env;
    QStringList reports;
    UserDefaults d(env.defaultsPath(), [&](const QString& text) { reports.append(text); });
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(d.set(QString("key%1").arg(i), QString(200, QChar('v'))));
    ASSERT_TRUE(d.set("kept", true));
    const QByteArray before = contentsOf(env.defaultsPath());
    {
        // No new file fits in one byte, so the removal can't be saved.
        FileSizeLimit full(1);
        EXPECT_FALSE(d.removeAllBut({"kept", "absent"}));
    }
    EXPECT_EQ(contentsOf(env.defaultsPath()), before);
    EXPECT_EQ(reports.size(), 1);

    QSignalSpy changes(&d, &UserDefaults::changed);
    // Adds one key to be removed and saves again now that the limit is gone; its own signal is
    // then cleared from the spy.
    d.set("again", 1);
    changes.clear();
    EXPECT_TRUE(d.removeAllBut({"kept", "absent"}));
    // The failed removal had already taken the ten numbered keys out of memory, so this one finds
    // just "again" to remove and sends one signal, not eleven.
    EXPECT_EQ(changes.size(), 1) << "only the key still there is announced";
    EXPECT_EQ(UserDefaults(env.defaultsPath()).keys(), QStringList({"kept"}));
}
