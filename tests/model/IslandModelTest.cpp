/*
 * Drives the model through its public calls and checks what comes out in its getters, its changed
 * signal, the settings store and the log. Each test builds its own TestHost, which supplies the
 * home folder, settings, clock and log, and then one or more models on it. Settings, files and the
 * lock state that a model should start with must be in place before it is created, since it reads
 * them then. A second model on the same host plays the next launch. Background work gets its turn
 * through runPending.
 */
#include "base/SettingsKeys.h"
#include "model/IslandModel.h"
#include "platform/files/Bookmarks.h"
#include "platform/session/ScreenLock.h"
#include "support/TestHost.h"
#include "support/TestModel.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Writes one byte so that the path is a regular file, a kind the shelf accepts. A name may hold a
// subfolder, but that folder must exist already, because opening a file creates no folders.
QUrl makeFile(const TestHost& env, const QString& name) {
    const QString path = env.home() + "/" + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("x");
    return QUrl::fromLocalFile(path);
}

// Reads the settings rather than a model, so it shows what the next launch would find. A missing
// list counts as empty and an entry that doesn't resolve is skipped, so the result can be shorter
// than the stored list.
QList<QUrl> storedShelf(TestHost& env) {
    QList<QUrl> urls;
    for (const auto& data : env.defaults().listValue(Settings::shelfBookmarks.text()).value_or(QVariantList{}))
        if (auto url = Bookmarks::resolve(data.toByteArray())) urls.append(*url);
    return urls;
}

QList<QUrl> urlsOf(const QList<ShelfItem>& items) {
    QList<QUrl> urls;
    for (const auto& item : items) urls.append(item.url);
    return urls;
}

}  // namespace

TEST(IslandModel, StartsWithTheInitialValues) {
    TestHost env;
    env.host().screenLock().setLocked(true);
    TestModel model(env);
    EXPECT_TRUE(model.phase().isIdle());
    EXPECT_EQ(model.phaseStart(), env.clock().now());
    EXPECT_TRUE(model.isLocked()) << "read from the session at creation";
    EXPECT_TRUE(model.musicOnLock());
    EXPECT_EQ(model.section(), IslandSection::music);
    EXPECT_EQ(model.shakes(), 0);
    EXPECT_FALSE(model.nowPlaying());
    EXPECT_EQ(model.timers(), nullptr);
    EXPECT_TRUE(model.showsLyrics());
    EXPECT_TRUE(env.defaults().keys().isEmpty()) << "creating a model writes nothing";
}

TEST(IslandModel, ShowLyricsReadsOnlyABoolean) {
    struct Case {
        QVariant stored;
        bool expected;
    };
    // An invalid QVariant stands for a key that was never stored. The string "false" and the
    // number 0 both become false under QVariant::toBool, so expecting true for them shows that a
    // value of another type is passed over for the default.
    const Case cases[] = {{QVariant(), true},
                          {QVariant(false), false},
                          {QVariant(true), true},
                          {QVariant(QString("false")), true},
                          {QVariant(0), true}};
    for (const auto& c : cases) {
        TestHost env;
        if (c.stored.isValid()) env.defaults().set(Settings::showLyrics.text(), c.stored);
        TestModel model(env);
        EXPECT_EQ(model.showsLyrics(), c.expected) << c.stored.toString().toStdString();
    }
}

TEST(IslandModel, EveryShowsLyricsAssignmentIsStored) {
    TestHost env;
    TestModel model(env);
    QSignalSpy spy(&env.defaults(), &UserDefaults::changed);
    model.setShowsLyrics(true);
    EXPECT_EQ(env.defaults().boolValue(Settings::showLyrics.text()), true) << "written even when unchanged";
    model.setShowsLyrics(false);
    EXPECT_EQ(env.defaults().boolValue(Settings::showLyrics.text()), false);
    EXPECT_EQ(TestModel(env).showsLyrics(), false);
}

TEST(IslandModel, PhaseStartMovesOnlyOnARealChange) {
    TestHost env;
    TestModel model(env);
    model.setPhase(IslandPhase::scanning("Looking for you", "Hold still"));
    const QDateTime first = model.phaseStart();
    // Time has to pass here, or a start wrongly set again would equal the first one and go
    // unnoticed.
    env.clock().advance(2);
    model.setPhase(IslandPhase::scanning("Looking for you", "Hold still"));
    EXPECT_EQ(model.phaseStart(), first);
    model.setPhase(IslandPhase::scanning("Looking for you", "Closer"));
    EXPECT_EQ(model.phaseStart(), env.clock().now());
    env.clock().advance(1);
    model.setPhase(IslandPhase::enrolling(0.5, "Turn"));
    model.setPhase(IslandPhase::enrolling(0.6, "Turn"));
    EXPECT_EQ(model.phaseStart(), env.clock().now()) << "progress is part of the phase";
}

TEST(IslandModel, AddPutsNewFilesInFrontAndLogs) {
    TestHost env;
    const QUrl a = makeFile(env, "a.txt"), b = makeFile(env, "b.txt"), c = makeFile(env, "c.txt");
    TestModel model(env);
    model.add({a});
    model.setSection(IslandSection::music);
    QSignalSpy spy(&model, &IslandModel::changed);

    // The shelf already holds a, so it is neither added again nor moved: [a] becomes [b, c, a],
    // and the log counts 2 added, not 3. The new ones keep the order they were given in.
    model.add({a, b, c});
    EXPECT_EQ(urlsOf(model.shelf()), (QList<QUrl>{b, c, a}));
    EXPECT_EQ(model.section(), IslandSection::files);
    EXPECT_EQ(storedShelf(env), (QList<QUrl>{b, c, a}));
    EXPECT_EQ(env.logMessages().back(), "shelf: added 2 — 3 on the shelf");
    EXPECT_EQ(spy.count(), 2) << "one shelf assignment, one section assignment";

    const int lines = env.logLines().size();
    model.setSection(IslandSection::music);
    model.add({a, c});
    EXPECT_EQ(model.section(), IslandSection::music) << "nothing new: nothing changes";
    EXPECT_EQ(env.logLines().size(), lines);
}

TEST(IslandModel, RemoveRewritesBookmarksEvenWhenNothingMatched) {
    TestHost env;
    const QUrl a = makeFile(env, "a.txt"), b = makeFile(env, "b.txt");
    TestModel model(env);
    model.add({a, b});
    env.defaults().remove(Settings::shelfBookmarks.text());
    // The item has a's URL but a fresh id. Items match by id, so none is taken off, and the
    // unchanged shelf is written back to the key deleted above.
    model.remove(ShelfItem{QUuid::createUuid(), a});
    EXPECT_EQ(storedShelf(env), (QList<QUrl>{a, b}));
    model.remove(model.shelf().front());
    EXPECT_EQ(storedShelf(env), (QList<QUrl>{b}));
}

TEST(IslandModel, ShelfComesBackAtTheNextLaunchWithoutVanishedFiles) {
    TestHost env;
    const QUrl a = makeFile(env, "a.txt"), b = makeFile(env, "b.txt");
    {
        TestModel model(env);
        model.add({a, b});
        model.setShelf(model.shelf() + QList<ShelfItem>{ShelfItem{QUuid::createUuid(), QUrl("https://example.com/x")}});
    }
    EXPECT_EQ(storedShelf(env), (QList<QUrl>{a, b})) << "an item without a bookmark is left out";
    QFile::remove(b.toLocalFile());
    TestModel next(env);
    EXPECT_EQ(urlsOf(next.shelf()), QList<QUrl>{a});
    // The file has to go first, since mkfifo fails on a path that exists. The FIFO then takes the
    // very path that was bookmarked, so being there isn't enough for an entry to come back.
    QFile::remove(a.toLocalFile());
    ASSERT_EQ(::mkfifo(QFile::encodeName(a.toLocalFile()), 0600), 0);
    EXPECT_TRUE(TestModel(env).shelf().isEmpty()) << "a FIFO where the file was is no file";

    env.defaults().set(Settings::shelfBookmarks.text(), QVariantList{Bookmarks::make(a).value(), QString("junk")});
    EXPECT_TRUE(TestModel(env).shelf().isEmpty()) << "a list with anything but data counts as empty";
}

TEST(IslandModel, ADropPastTheLimitKeepsTheNewestAndSaysHowManyWereLeftOut) {
    TestHost env;
    TestModel model(env);
    const QUrl old = makeFile(env, "old.txt");
    model.add({old});
    QDir().mkpath(env.home() + "/drop");
    QList<QUrl> drop;
    for (int i = 0; i < 10'000; ++i) drop.append(makeFile(env, QStringLiteral("drop/%1.txt").arg(i)));
    // The 10,000 new files go in front of old.txt, 10,001 in all. The shelf keeps the first 500,
    // drop/0.txt to drop/499.txt, and leaves out 9,501: 9,500 from the drop and old.txt, which
    // stood last. The log's first count is of files kept, so it says 500 added.
    model.add(drop);
    ASSERT_EQ(model.shelf().size(), IslandModel::kShelfLimit);
    EXPECT_EQ(urlsOf(model.shelf()), drop.mid(0, IslandModel::kShelfLimit)) << "the drop's first files, in order";
    EXPECT_EQ(storedShelf(env).size(), IslandModel::kShelfLimit);
    EXPECT_EQ(
        env.logMessages().mid(env.logMessages().size() - 2),
        (QStringList{"shelf: added 500 — 500 on the shelf", "shelf: left out 9501 — the shelf keeps the newest 500"}))
        << "the older file went too";

    // The cut took old.txt off the shelf, so it counts as new, goes to the front and pushes the
    // last item off.
    model.add({old});
    EXPECT_EQ(model.shelf().front().url, old) << "dropped again, it is the newest";
    EXPECT_EQ(model.shelf().size(), IslandModel::kShelfLimit);
}

TEST(IslandModel, OnlyRegularFilesAndFoldersBecomeChips) {
    TestHost env;
    const QString home = env.home();
    const QUrl file = makeFile(env, "a.txt");
    QDir().mkpath(home + "/folder");
    ASSERT_EQ(::mkfifo(QFile::encodeName(home + "/fifo"), 0600), 0);
    // QFile::link takes the target first and the link's name second. A link is judged by what it
    // leads to: this one leads to a device and the next to nothing, so both are refused.
    ASSERT_TRUE(QFile::link("/dev/null", home + "/device"));
    ASSERT_TRUE(QFile::link(home + "/nowhere", home + "/dangling"));
    const QUrl gone = makeFile(env, "gone.txt");
    QFile::remove(gone.toLocalFile());
    TestModel model(env);
    // Two of the six pass, the regular file and the folder, and they keep their order in the drop.
    // The FIFO, both links and the deleted file are counted together in one log line.
    model.add({QUrl::fromLocalFile(home + "/fifo"), file, QUrl::fromLocalFile(home + "/device"),
               QUrl::fromLocalFile(home + "/folder"), QUrl::fromLocalFile(home + "/dangling"), gone});
    EXPECT_EQ(urlsOf(model.shelf()), (QList<QUrl>{file, QUrl::fromLocalFile(home + "/folder")}));
    EXPECT_TRUE(env.logMessages().contains("shelf: left out 4 — not a file or folder that can be read"));

    const int lines = env.logLines().size();
    model.setSection(IslandSection::music);
    model.add({QUrl::fromLocalFile(home + "/fifo")});
    EXPECT_EQ(model.shelf().size(), 2);
    EXPECT_EQ(model.section(), IslandSection::music) << "nothing added: the tab stays";
    EXPECT_EQ(env.logLines().size(), lines + 1);
}

TEST(IslandModel, AFileGoneFromDiskLeavesTheShelfWhenTheShelfIsNextShown) {
    TestHost env;
    const QUrl a = makeFile(env, "a.txt"), b = makeFile(env, "b.txt");
    TestModel model(env);
    model.add({a, b});
    model.setSection(IslandSection::music);
    QFile::remove(b.toLocalFile());
    env.clock().runPending();
    EXPECT_EQ(model.shelf().size(), 2) << "not shown yet";

    // With the hover on, the switch to files brings the shelf into view. That starts the look at
    // the disk, and its outcome reaches the shelf, the store and the log once runPending has let
    // it run.
    model.setIsHovered(true);
    model.setSection(IslandSection::files);
    env.clock().runPending();
    EXPECT_EQ(urlsOf(model.shelf()), QList<QUrl>{a});
    EXPECT_EQ(storedShelf(env), QList<QUrl>{a});
    EXPECT_EQ(env.logMessages().back(), "shelf: took off 1 gone from disk — 1 on the shelf");

    // While it stays in view nothing is asked again; the next showing is.
    const quint64 tasks = env.clock().backgroundTasks();
    model.setIsHovered(true);
    env.clock().runPending();
    EXPECT_EQ(env.clock().backgroundTasks(), tasks);
    QFile::remove(a.toLocalFile());
    model.setIsHovered(false);
    model.setIsHovered(true);
    env.clock().runPending();
    EXPECT_TRUE(model.shelf().isEmpty());
}

TEST(IslandModel, AStoredShelfPastTheLimitComesBackWithItsNewest) {
    TestHost env;
    QVariantList stored;
    // Goes straight into the settings, since add would cut the list at the limit. With the limit
    // at 500 this stores 520 entries, 0.txt first. The front is the newest end, so 0.txt must lead
    // the loaded shelf.
    for (int i = 0; i < IslandModel::kShelfLimit + 20; ++i)
        stored.append(Bookmarks::make(makeFile(env, QStringLiteral("%1.txt").arg(i))).value());
    env.defaults().set(Settings::shelfBookmarks.text(), stored);
    const TestModel model(env);
    ASSERT_EQ(model.shelf().size(), IslandModel::kShelfLimit);
    EXPECT_EQ(model.shelf().front().url, Bookmarks::resolve(stored.front().toByteArray()));
}

TEST(IslandModel, JoinedEndsTheAnnouncementAndTheHover) {
    TestHost env;
    TestModel model(env);
    AgendaEvent event{"ev-1", "Stand-up", env.clock().now(), env.clock().now().addSecs(900), false, {}, {}};
    model.setAgenda({event});
    model.setEventPopup(QString("ev-1"));
    model.setIsHovered(true);
    QList<IslandModel::Field> order;
    // Connected after the setup, so the list holds only what joined reports. The order of the
    // three signals is checked as well.
    QObject::connect(&model, &IslandModel::changed, [&](IslandModel::Field f) { order.append(f); });
    model.joined(event);
    EXPECT_EQ(model.joinedEvent(), QString("ev-1"));
    EXPECT_FALSE(model.eventPopup());
    EXPECT_FALSE(model.isHovered());
    EXPECT_EQ(order, (QList<IslandModel::Field>{IslandModel::Field::joinedEvent, IslandModel::Field::eventPopup,
                                                IslandModel::Field::isHovered}));
}

TEST(IslandModel, ClearNotificationsStoresTheTimeEvenWhenEmpty) {
    TestHost env;
    TestModel model(env);
    // Moves the clock off the time of the model's creation, so that the two can be told apart in
    // the stored value.
    env.clock().advance(30);
    model.clearNotifications();
    EXPECT_EQ(env.defaults().dateValue(Settings::notificationsClearedAt.text()), env.clock().now());
    EXPECT_TRUE(model.notifications().isEmpty());
}

TEST(IslandModel, EveryAssignmentIsObservedAndShakesGrow) {
    TestHost env;
    TestModel model(env);
    QSignalSpy spy(&model, &IslandModel::changed);
    // A new model is not hovered and shows music, so both calls assign the value already there.
    // Each still sends changed once, so a listener can't take the signal as proof of a different
    // value.
    model.setIsHovered(false);
    model.setSection(IslandSection::music);
    EXPECT_EQ(spy.count(), 2) << "unchanged assignments are seen too";
    model.shake();
    model.shake();
    EXPECT_EQ(model.shakes(), 2);
}

TEST(IslandModel, PreviewModelsReadSettingsButNeverWrite) {
    TestHost env;
    const QUrl a = makeFile(env, "a.txt");
    env.defaults().set(Settings::showLyrics.text(), false);
    TestModel live(env);
    live.add({a});
    const QStringList keysBefore = env.defaults().keys();
    const QVariant shelfBefore = env.defaults().object(Settings::shelfBookmarks.text());

    TestModel preview(env, IslandModel::Role::preview);
    EXPECT_FALSE(preview.showsLyrics());
    EXPECT_EQ(urlsOf(preview.shelf()), QList<QUrl>{a});
    // A live model would write to the settings in each of these three calls. The time of clearing
    // was never stored here, so writing it would show up as one more key in the comparison below.
    preview.setShowsLyrics(true);
    preview.remove(preview.shelf().front());
    preview.clearNotifications();
    EXPECT_EQ(env.defaults().boolValue(Settings::showLyrics.text()), false);
    EXPECT_EQ(env.defaults().object(Settings::shelfBookmarks.text()), shelfBefore);
    EXPECT_EQ(env.defaults().keys(), keysBefore);
    EXPECT_EQ(urlsOf(live.shelf()), QList<QUrl>{a}) << "instances are independent";
}
