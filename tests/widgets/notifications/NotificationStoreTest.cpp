/*
 * Checks how notification records are read from an SQLite store: the files are copied to a
 * temporary folder, the newest rows are queried, and each property list is decoded into the lines
 * a row shows. Most tests build a store, read it, and then look at the notes, the log and the
 * temporary folder, where no copy may remain. A read that was given up has no value, while a store
 * without usable rows gives an empty list; recent() returns an empty list for both. To look into a
 * read while it runs, tests use a second thread or a workspace that the store calls during
 * decoding.
 */
#include "base/Formatters.h"
#include "base/SettingsKeys.h"
#include "platform/scenario/NotificationStoreBuilder.h"
#include "platform/workspace/Workspace.h"
#include "support/TestHost.h"
#include "widgets/notifications/NotificationStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QTimeZone>
#include <QtEndian>

#include <plist/plist.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace {

using Note = NotificationStoreBuilder::Note;

// A store under a temporary home, read through copies in a temporary folder
// of the test's own, so that no other test's reads are seen there.
struct Store {
    // The store is made from the host and the temporary folder, so both must be declared before
    // it.
    TestHost env;
    QTemporaryDir temporary;
    NotificationStore store{{env.host().notificationDatabase(), env.host().workspace(), temporary.path()}};

    QString path() const { return store.path(); }
    void add(const Note& note, bool inLog = false) {
        QString error;
        ASSERT_TRUE(NotificationStoreBuilder::add(path(), note, inLog, &error)) << error.toStdString();
    }
    // Ids in the order the store returns them, newest first. The default limit of 12 is more than
    // most tests write.
    QStringList ids(int limit = 12) const {
        QStringList ids;
        for (const auto& note : store.recent(limit)) ids.append(note.id);
        return ids;
    }
    // Matches files as well as folders, so that anything left under the prefix of the copies is
    // noticed.
    QStringList copies() const {
        return QDir(temporary.path()).entryList({QStringLiteral("brimvale-notifications-*")}, QDir::AllEntries);
    }
};

// The delivery date is in seconds from the reference date. Small numbers such as 100 and 200 do
// where just the order counts.
Note note(qint64 id, double delivered, const QString& title = QStringLiteral("Hello")) {
    Note n;
    n.id = id;
    n.bundleID = QStringLiteral("com.example.mailclient");
    n.title = title;
    n.delivered = delivered;
    return n;
}

// Goes through milliseconds, so half a second is kept: 0.5 becomes 500.
QDateTime referenceDate(double seconds) {
    return QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).addMSecs(qint64(seconds * 1000));
}

}  // namespace

TEST(NotificationStore, IsEnabledUnlessSwitchedOffWithABoolean) {
    // Only a stored boolean false switches the widget off. The text "false" and the number 0 are
    // not booleans and leave it on, as does a key that was never set.
    const struct {
        QVariant stored;
        bool expected;
    } cases[] = {{{}, true}, {true, true}, {false, false}, {QString("false"), true}, {0, true}};
    for (const auto& c : cases) {
        TestHost env;
        // An invalid QVariant marks the case where nothing is written at all.
        if (c.stored.isValid()) env.defaults().set(Settings::notificationsWidget.text(), c.stored);
        EXPECT_EQ(NotificationStore::isEnabled(env.defaults()), c.expected) << c.stored.toString().toStdString();
    }
}

TEST(NotificationStore, PathLiesInTheUsersGroupContainer) {
    TestHost env;
    const NotificationStore store({env.host().notificationDatabase(), env.host().workspace()});
    EXPECT_EQ(store.path(), env.home() + "/Library/Group Containers/group.com.apple.usernoted/db2/db");
    EXPECT_FALSE(store.isReadable()) << "no such file";

    QDir().mkpath(QFileInfo(store.path()).path());
    QFile file(store.path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // A file of no bytes is enough: the question is whether it can be read, not whether it is a
    // database.
    EXPECT_TRUE(store.isReadable());
}

TEST(NotificationStore, FifteenRowsGiveTheTwelveNewestWithTheRequestDateFallback) {
    Store s;
    // Delivery dates run from 1000 to 14000.
    for (int id = 1; id <= 14; ++id) s.add(note(id, 1000.0 * id));
    // With no delivery date the request date decides the place. 20000 lies above 14000, so id 15
    // comes first, ids 14 down to 4 fill the other eleven places, and 1 to 3 fall out.
    Note requested = note(15, 0);
    requested.delivered.reset();
    requested.requested = 20000;  // undelivered yet newest
    s.add(requested);

    const auto notes = s.store.recent(12);
    QStringList ids;
    for (const auto& n : notes) ids.append(n.id);
    EXPECT_EQ(ids, (QStringList{"15", "14", "13", "12", "11", "10", "9", "8", "7", "6", "5", "4"}));
    EXPECT_EQ(notes.front().date, referenceDate(20000));
    EXPECT_EQ(notes.back().date, referenceDate(4000)) << "dates count from 1 January 2001 UTC";
    EXPECT_EQ(notes.back().app, "Mailclient") << "not installed: the identifier's last piece";
    EXPECT_TRUE(s.copies().isEmpty());
}

TEST(NotificationStore, TextsBecomeTheRowsTwoLines) {
    // A missing title is replaced by the subtitle, which then is not repeated in the second line.
    // A body never moves up: alone, it leaves the first line empty. The dash appears only between
    // a subtitle and a body that are both there.
    const struct {
        const char *title, *subtitle, *body, *first, *second;
    } cases[] = {
        {"Title", "Sub", "Body", "Title", "Sub — Body"},
        {"", "Sub", "Body", "Sub", "Body"},
        {"Title", "", "", "Title", ""},
        {"Title", "", "Body", "Title", "Body"},
        {"Title", "Sub", "", "Title", "Sub"},
        {"", "", "Body", "", "Body"},
    };
    Store s;
    for (const auto& c : cases) {
        // parse() needs no store file: the bytes, id, identifier and date are handed in. The
        // numeric id comes back as text.
        const auto parsed = s.store.parse(NotificationStoreBuilder::propertyList(c.title, c.subtitle, c.body), 7,
                                          "com.example.chat", referenceDate(0));
        ASSERT_TRUE(parsed) << c.title << "/" << c.subtitle << "/" << c.body;
        EXPECT_EQ(parsed->title, c.first);
        EXPECT_EQ(parsed->body, c.second);
        EXPECT_EQ(parsed->id, "7");
    }
}

TEST(NotificationStore, DisplayNamesComeFromTheInstalledApplicationElseTheIdentifier) {
    Store s;
    // The second name holds ".app" twice, and both are taken out: "My.app Tool.app" becomes "My
    // Tool".
    s.env.host().workspace().setApplications({{"com.example.mail", "Mail.app", "/Applications/Mail.app"},
                                              {"com.example.odd", "My.app Tool.app", "/Applications/Odd.app"}});
    // Without an installed application the name is what follows the last dot, with each word
    // capitalised, so "org.SOME.photo booth" gives "Photo Booth". An identifier without a dot is
    // used whole.
    const struct {
        const char *bundleID, *name;
    } cases[] = {{"com.example.mail", "Mail"},
                 {"com.example.odd", "My Tool"},
                 {"com.example.mailclient", "Mailclient"},
                 {"org.SOME.photo booth", "Photo Booth"},
                 {"single", "Single"}};
    for (const auto& c : cases) EXPECT_EQ(s.store.name(c.bundleID), c.name) << c.bundleID;
}

TEST(NotificationStore, RowsThatDoNotDecodeOrShowNothingAreSkipped) {
    Store s;
    const QByteArray good = NotificationStoreBuilder::propertyList("Kept", "", "");
    QByteArray xml;
    {
        // plist_dict_set_item hands the item over to its dictionary, so freeing the root below
        // frees the request and its title as well.
        plist_t root = plist_new_dict();
        plist_t request = plist_new_dict();
        plist_dict_set_item(request, "titl", plist_new_string("From XML"));
        plist_dict_set_item(root, "req", request);
        char* text = nullptr;
        uint32_t length = 0;
        plist_to_xml(root, &text, &length);
        // The text buffer belongs to libplist, so the bytes are copied before it is freed.
        xml = QByteArray(text, length);
        plist_to_xml_free(text);
        plist_free(root);
    }
    // A valid property list without the "req" entry: it decodes, yet has no texts to offer.
    QByteArray noRequest;
    {
        plist_t root = plist_new_dict();
        plist_dict_set_item(root, "app", plist_new_string("x"));
        char* bytes = nullptr;
        uint32_t length = 0;
        plist_to_bin(root, &bytes, &length);
        noRequest = QByteArray(bytes, length);
        plist_to_bin_free(bytes);
        plist_free(root);
    }
    const struct {
        qint64 id;
        QByteArray data;
    } rows[] = {
        {1, good},
        {2, NotificationStoreBuilder::propertyList("", "", "")},  // nothing to show
        {3, noRequest},
        {4, QByteArray("not a property list")},
        {5, QByteArray()},  // an empty blob
        {6, good.left(good.size() / 2)},
        {7, xml},
    };
    for (const auto& row : rows) {
        // Dates rise with the id, so row 7 is the newest and row 1 the oldest.
        Note n = note(row.id, 100.0 * double(row.id));
        n.data = row.data;
        s.add(n);
    }
    EXPECT_EQ(s.ids(12), (QStringList{"7", "1"})) << "any property-list format reads; the rest are skipped";
    // The three newest rows are 7, 6 and 5. The last two are skipped, and row 1 is not fetched in
    // their place although it is good.
    EXPECT_EQ(s.ids(3), (QStringList{"7"})) << "skipped rows are not made up by older ones";
}

TEST(NotificationStore, BrokenBlobsAreRejectedWithoutHarm) {
    Store s;
    const QByteArray good = NotificationStoreBuilder::propertyList("Title", "Sub", "Body");
    // Tries every length from no bytes to one short of the whole, so each possible cut must be
    // refused.
    for (qsizetype cut = 0; cut < good.size(); ++cut)
        EXPECT_FALSE(s.store.parse(good.left(cut), 1, "a.b", {})) << "cut at " << cut;

    // A dictionary that holds itself under "req": the root is object 0.
    QByteArray cyclic = NotificationStoreBuilder::propertyList("", "", "Body");
    const qsizetype root = 8;  // after "bplist00"
    ASSERT_EQ(quint8(cyclic[root]), 0xD1) << "a one-entry dictionary first";
    // In a one-entry dictionary the marker is followed by the key's reference and then the
    // value's, one byte each here. Writing 0 over the value's makes "req" point back to the root,
    // and following it would never end.
    cyclic[root + 2] = 0;
    EXPECT_FALSE(s.store.parse(cyclic, 1, "a.b", {}));

    // Well-formed XML, nested 5000 deep: the refusal has to come without running out of stack.
    QByteArray nested = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    for (int i = 0; i < 5000; ++i) nested += "<array>";
    for (int i = 0; i < 5000; ++i) nested += "</array>";
    nested += "</plist>";
    EXPECT_FALSE(s.store.parse(nested, 1, "a.b", {}));

    // Binary nesting far deeper than any record (arrays each holding the
    // next): refused before the decoder recurses through it.
    const quint32 depth = 100000;  // under the size limit, far over the object limit
    // Each level takes five bytes: the marker of a one-element array and a four-byte big-endian
    // reference to the next object. 100000 levels make about 500 KB, and with the offset table the
    // whole comes to about 900 KB.
    QByteArray deepBinary("bplist00");
    QList<quint32> offsets;
    for (quint32 i = 0; i < depth; ++i) {
        // Noted before the object is appended, since the table must give the place where each one
        // starts.
        offsets.append(quint32(deepBinary.size()));
        deepBinary += char(0xA1);
        deepBinary += QByteArray(4, 0);
        qToBigEndian<quint32>(i + 1, deepBinary.data() + deepBinary.size() - 4);
    }
    offsets.append(quint32(deepBinary.size()));
    // An empty array ends the chain. It is object number 100000, which is why the trailer counts
    // depth + 1 objects.
    deepBinary += char(0xA0);
    const quint64 table = quint64(deepBinary.size());
    for (const quint32 offset : offsets) {
        deepBinary += QByteArray(4, 0);
        qToBigEndian<quint32>(offset, deepBinary.data() + deepBinary.size() - 4);
    }
    // The fixed 32 bytes that end a binary property list. Bytes 8 to 15 hold the object count and
    // 24 to 31 the start of the offset table; 16 to 23 stay zero, which makes object 0 the root.
    QByteArray trailer(32, 0);
    trailer[6] = 4;  // offset size
    trailer[7] = 4;  // reference size
    qToBigEndian<quint64>(depth + 1, trailer.data() + 8);
    qToBigEndian<quint64>(table, trailer.data() + 24);
    deepBinary += trailer;
    EXPECT_FALSE(s.store.parse(deepBinary, 1, "a.b", {}));
}

TEST(NotificationStore, ALogOnlyRecordIsReadAndDbAloneStillReads) {
    Store s;
    s.add(note(1, 100));
    EXPECT_FALSE(QFileInfo::exists(s.path() + "-wal"));
    EXPECT_EQ(s.ids(), QStringList{"1"}) << "db alone";
    // This record is in the write-ahead log and not yet in the main file, so a copy of db alone
    // would still give just id 1.
    s.add(note(2, 200), /*inLog=*/true);
    ASSERT_TRUE(QFileInfo::exists(s.path() + "-wal"));
    EXPECT_EQ(s.ids(), (QStringList{"2", "1"})) << "the log is copied with the store";
    EXPECT_TRUE(s.copies().isEmpty());
}

TEST(NotificationStore, AnUnreadableStoreMakesNoFolder) {
    Store s;
    EXPECT_TRUE(s.store.recent(12).isEmpty()) << "no store";
    s.add(note(1, 100));
    // The record is still there; only the access is gone, so the empty result comes from the
    // access and not from the data.
    s.env.host().notificationDatabase().setFullDiskAccess(false);
    EXPECT_FALSE(s.store.isReadable());
    EXPECT_TRUE(s.store.recent(12).isEmpty()) << "no Full Disk Access";
    EXPECT_TRUE(s.copies().isEmpty());
    // Looks at everything in the folder, not just names with the copies' prefix.
    EXPECT_TRUE(QDir(s.temporary.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    EXPECT_TRUE(s.env.logMessages().isEmpty());
}

TEST(NotificationStore, AStoreOfAnotherShapeWarnsOnceAlsoFromTwoThreads) {
    Store s;
    ASSERT_TRUE(NotificationStoreBuilder::makeOtherShape(s.path()));
    // Both threads read through the same store object, so whatever remembers that the warning was
    // given must hold when two reads fail at once. The third read, after both, must stay silent
    // too.
    std::thread first([&s] { EXPECT_TRUE(s.store.recent(12).isEmpty()); });
    std::thread second([&s] { EXPECT_TRUE(s.store.recent(12).isEmpty()); });
    first.join();
    second.join();
    EXPECT_TRUE(s.store.recent(12).isEmpty());
    const QStringList messages = s.env.logMessages();
    ASSERT_EQ(messages.size(), 1) << messages.join("\n").toStdString();
    EXPECT_TRUE(messages.front().startsWith("notifications: store has a shape this build doesn't know — "))
        << messages.front().toStdString();
    EXPECT_TRUE(messages.front().contains("no such table: app")) << "SQLite's own message";
    EXPECT_TRUE(s.copies().isEmpty());
}

TEST(NotificationStore, SQLitesMessageQuotingTheStoreStaysOnOneLogLine) {
    // SQLite's message names what the file holds, line breaks and all.
    Store s;
    s.add(note(1, 100));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(s.path()).constData(), &db), SQLITE_OK);
    // SQLite accepts a view over a table that does not exist and complains when the view is
    // queried. The missing table's name, line break included, then lands in the error message.
    const int made = sqlite3_exec(
        db, "DROP TABLE app; CREATE VIEW app AS SELECT * FROM \"gone\n2026-03-01 08:30:00.000 keys: stopped\";",
        nullptr, nullptr, nullptr);
    // Closed before the result is asserted, because a failed assertion leaves the test at once.
    sqlite3_close(db);
    ASSERT_EQ(made, SQLITE_OK);
    EXPECT_TRUE(s.store.recent(12).isEmpty());
    // The break inside the table name has become one space, so the message is a single entry.
    EXPECT_EQ(s.env.logMessages(), QStringList{"notifications: store has a shape this build doesn't know — no such "
                                               "table: main.gone 2026-03-01 08:30:00.000 keys: stopped"});
}

// The files beside the live store are put there by another program.
TEST(NotificationStore, OnlyRegularFilesAreCopied) {
    // Opening a FIFO for reading waits for a writer, and /dev/zero has no end, so a plain copy
    // could hang on either. The log line names the odd file as db plus its suffix.
    const struct {
        const char* name;
        const char* suffix;  // which of the store's files is odd
        std::function<bool(const QString&)> make;
        const char* line;
    } cases[] = {
        {"a FIFO as the store", "", [](const QString& at) { return ::mkfifo(QFile::encodeName(at), 0600) == 0; },
         "notifications: store not copied — db is not a regular file"},
        {"a FIFO as its log", "-wal", [](const QString& at) { return ::mkfifo(QFile::encodeName(at), 0600) == 0; },
         "notifications: store not copied — db-wal is not a regular file"},
        {"a link to /dev/zero", "-shm", [](const QString& at) { return QFile::link("/dev/zero", at); },
         "notifications: store not copied — db-shm is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new store for each case, since the line is given once in a store's life and would be
        // missing from the second case on.
        Store s;
        s.add(note(1, 100));
        const QString odd = s.path() + c.suffix;
        // The result is not checked: the log and its index may not be there to remove.
        QFile::remove(odd);
        ASSERT_TRUE(c.make(odd));
        // The answer is an empty list and not a missing value: an odd file counts as a store with
        // no rows, unlike a query that was given up.
        for (int poll = 0; poll < 3; ++poll) EXPECT_EQ(s.store.read(12), QList<IslandNotification>());
        EXPECT_EQ(s.env.logMessages(), QStringList{c.line}) << "once for the store's life";
        EXPECT_TRUE(QDir(s.temporary.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty())
            << "no copy folder left behind";
    }
}

namespace {
// A store whose "record" is a view that never ends: every row it gives leads
// to one more, so the query's sort waits for ever.
void makeEndlessRecord(const QString& path) {
    // SQLite creates a missing file but not the folders above it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    // The view offers the columns a real record table has, and its rows point to an application
    // that exists. The query is therefore accepted and gets stuck while it runs, not before.
    const int made = sqlite3_exec(db,
                                  "CREATE TABLE app (app_id INTEGER PRIMARY KEY, identifier TEXT);"
                                  "INSERT INTO app VALUES (1, 'com.example.chat');"
                                  "CREATE VIEW record AS WITH RECURSIVE r(rec_id, app_id, data, delivered_date, "
                                  "request_date) AS (SELECT 1, 1, x'00', 0.0, 0.0 UNION ALL SELECT rec_id + 1, app_id, "
                                  "data, delivered_date, request_date FROM r) SELECT * FROM r;",
                                  nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_EQ(made, SQLITE_OK);
}
}  // namespace

TEST(NotificationStore, AQueryThatNeverEndsIsGivenUpAtTheDeadline) {
    Store s;
    makeEndlessRecord(s.path());
    // A second store object over the same file, with half a second as its limit, so the test need
    // not sit out the usual one.
    const NotificationStore slow({s.env.host().notificationDatabase(), s.env.host().workspace(), s.temporary.path(),
                                  /*queryDeadline=*/0.5});
    EXPECT_EQ(slow.read(12), std::nullopt) << "given up, not an empty store";
    EXPECT_TRUE(slow.recent(12).isEmpty());
    EXPECT_EQ(s.env.logMessages(), QStringList{"notifications: store query still running after 0.5s — given up"})
        << "one line while it stays slow";
    EXPECT_TRUE(s.copies().isEmpty());

    // A store that answers again ends the episode: the next slow one is told.
    QFile::remove(s.path());
    s.add(note(1, 100));
    // A finished read makes the next slow one worth a line again, so the log holds two lines after
    // three slow reads.
    EXPECT_EQ(slow.read(12)->size(), 1);
    QFile::remove(s.path());
    makeEndlessRecord(s.path());
    EXPECT_EQ(slow.read(12), std::nullopt);
    EXPECT_EQ(s.env.logMessages().size(), 2);
}

TEST(NotificationStore, AnInterruptEndsTheReadInFlightAndNoLaterOne) {
    Store s;
    makeEndlessRecord(s.path());
    // With an hour as the limit, the deadline cannot be what ends this read.
    const NotificationStore store({s.env.host().notificationDatabase(), s.env.host().workspace(), s.temporary.path(),
                                   /*queryDeadline=*/3600});
    // Starts as an empty list, so that the missing value expected below must have come from the
    // read.
    std::optional<QList<IslandNotification>> answer{QList<IslandNotification>()};
    // Lets the waiting loop end if the read returns before a copy is seen; otherwise the test
    // would spin for ever. It is atomic because two threads use it.
    std::atomic<bool> done{false};
    std::thread reading([&] {
        answer = store.read(12);
        done = true;
    });
    // The copy is made before the query starts: from then on only the interrupt ends the read.
    while (s.copies().isEmpty() && !done) QThread::yieldCurrentThread();
    store.interrupt();
    // The answer is an ordinary variable written by the other thread, so it may be looked at only
    // after the join.
    reading.join();
    EXPECT_EQ(answer, std::nullopt);
    EXPECT_TRUE(s.env.logMessages().isEmpty()) << "an interrupt is no failure";

    QFile::remove(s.path());
    s.add(note(1, 100));
    // The interrupt applied to the read then running and is not remembered, so the same object can
    // go on reading.
    EXPECT_EQ(store.read(12)->size(), 1) << "a read after the interrupt runs";
    EXPECT_TRUE(s.copies().isEmpty());
}

namespace {
// Looks into the temporary folder while a read holds its copy: the name
// lookup comes in the middle of the read.
class PeekingWorkspace final : public Workspace {
public:
    explicit PeekingWorkspace(QString folder) : m_folder(std::move(folder)) {}
    bool open(const QUrl&) override { return false; }
    std::optional<QString> applicationFor(const QUrl&) const override { return std::nullopt; }
    bool launch(const QString&) override { return false; }
    std::optional<QString> applicationLocation(const QString&) const override {
        for (const auto& name : QDir(m_folder).entryList({"brimvale-notifications-*"}, QDir::Dirs)) {
            // Zeroed first, so a failed stat gives mode 0, which no check takes for 0700.
            struct stat info {};
            ::stat(QFile::encodeName(m_folder + "/" + name).constData(), &info);
            // The mask keeps the permission bits and drops the file type.
            seen.append({name, int(info.st_mode & 07777)});
        }
        // Answering "not installed" is enough: the note is still returned, with a name made from
        // its identifier.
        return std::nullopt;
    }
    QString displayName(const QString&) const override { return {}; }
    QImage icon(const QString&) const override { return {}; }
    bool openApplication(const QString&) override { return false; }

    // Filled from a const method, hence mutable. It gets one entry for each folder found at each
    // lookup.
    mutable QList<std::pair<QString, int>> seen;

private:
    QString m_folder;
};
}  // namespace

TEST(NotificationStore, TheCopyIsTheOwnersAloneAndGoesAfterTheRead) {
    Store s;
    s.add(note(1, 100));
    PeekingWorkspace workspace(s.temporary.path());
    const NotificationStore store({s.env.host().notificationDatabase(), workspace, s.temporary.path()});
    ASSERT_EQ(store.recent(12).size(), 1);
    // One note means one lookup, and that lookup saw exactly one copy folder.
    ASSERT_EQ(workspace.seen.size(), 1);
    const auto& [name, mode] = workspace.seen.front();
    EXPECT_EQ(mode, 0700);
    // What follows the prefix is a UUID in capitals: 32 digits and four hyphens make 36
    // characters, with no braces.
    const QString uuid = name.mid(QString("brimvale-notifications-").size());
    EXPECT_EQ(uuid, uuid.toUpper());
    EXPECT_EQ(uuid.size(), 36);
    EXPECT_TRUE(s.copies().isEmpty());
}

TEST(IslandNotification, AgeReadsInTheRowsCorner) {
    TestHost env;
    // Weekday and month names depend on the locale and the hour on the time zone, so both are
    // fixed here, whatever the machine uses.
    Formatters::setLocale("en_US");
    Formatters::setTimeZone("UTC");
    const QDateTime now(QDate(2026, 3, 14), QTime(12, 0), Qt::UTC);  // a Saturday
    // Units are cut, not rounded: 3599 seconds is 59m. Weekdays end after six full days of elapsed
    // time, not at midnight: 518399 seconds ago is one second past noon on 8 March and reads
    // "Sun", while 518400 is noon that same day and reads "8 Mar". A date in the future reads
    // "now".
    const struct {
        qint64 secondsAgo;
        const char* age;
    } cases[] = {{-30, "now"}, {0, "now"},     {59, "now"},        {60, "1m"},      {3599, "59m"},
                 {3600, "1h"}, {86399, "23h"}, {5 * 86400, "Mon"}, {518399, "Sun"}, {6 * 86400, "8 Mar"}};
    for (const auto& c : cases) {
        IslandNotification n;
        n.date = now.addSecs(-c.secondsAgo);
        EXPECT_EQ(n.age(now), c.age) << c.secondsAgo;
    }
    // An old date prints as day and month without its year, so 2001 does not appear.
    IslandNotification atReference;
    atReference.date = referenceDate(0);
    EXPECT_EQ(atReference.age(now), "1 Jan") << "a date stored as 0";
}

namespace {
// Sets the modification time of the store's files that exist, as if they
// were last written `ago` before now.
void writtenAgo(const QString& path, qint64 seconds) {
    for (const char* suffix : {"", "-wal", "-shm"}) {
        QFile file(path + suffix);
        // The log and its index are not always there, and opening a missing one for writing would
        // create it.
        if (!file.exists()) continue;
        // The time can be set only on an open file, and this mode keeps the contents.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-seconds), QFileDevice::FileModificationTime));
    }
}
}  // namespace

// A poll copies the store only when one of its files changed in size or
// time; otherwise the last read's notes come back as they were.
TEST(NotificationStore, APollOfAStoreThatDidNotChangeCopiesNothing) {
    Store s;
    s.add(note(1, 100));
    PeekingWorkspace workspace(s.temporary.path());
    const NotificationStore store({s.env.host().notificationDatabase(), workspace, s.temporary.path()});
    // Every read that copies looks into its own folder while it decodes.
    const auto copies = [&workspace] {
        QSet<QString> folders;
        for (const auto& seen : workspace.seen) folders.insert(seen.first);
        return folders.size();
    };
    // An hour-old time makes the store count as settled, which the reuse of the last answer
    // depends on.
    writtenAgo(s.path(), 3600);
    const auto first = store.read(12);
    ASSERT_EQ(first->size(), 1);
    EXPECT_EQ(store.read(12), first);
    EXPECT_EQ(copies(), 1) << "the second poll copied nothing";

    // The kept answer belongs to its limit: twelve notes asked for and five asked for are
    // different reads, even over an unchanged store.
    store.read(5);
    EXPECT_EQ(copies(), 2) << "another limit reads again";

    // Each change read as one copy: a note added, then the time alone moved.
    s.add(note(2, 200));
    writtenAgo(s.path(), 3600);
    EXPECT_EQ(store.read(12)->size(), 2);
    EXPECT_EQ(copies(), 3);
    writtenAgo(s.path(), 1800);
    EXPECT_EQ(store.read(12)->size(), 2);
    // The same time again, so this read copies nothing, and the two reads add one copy between
    // them.
    EXPECT_EQ(store.read(12)->size(), 2);
    EXPECT_EQ(copies(), 4) << "a new time alone is a change";

    // A store written a moment ago may be written again within the same tick
    // of the file system's clock, keeping size and time: it is copied at
    // every poll until it has settled.
    s.add(note(3, 300));
    // The files now carry the present time, since writtenAgo is not called after this add. Both
    // reads below must copy, although nothing changes between them.
    const auto before = copies();
    EXPECT_EQ(store.read(12)->size(), 3);
    EXPECT_EQ(store.read(12)->size(), 3);
    EXPECT_EQ(copies(), before + 2);
}
