#include "base/SettingsKeys.h"
#include "model/IslandModel.h"
#include "platform/Bookmarks.h"
#include "platform/ScreenLock.h"
#include "support/TestHost.h"
#include "support/TestModel.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

QUrl makeFile(const TestHost& env, const QString& name) {
    const QString path = env.home() + "/" + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("x");
    return QUrl::fromLocalFile(path);
}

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

    env.defaults().set(Settings::shelfBookmarks.text(), QVariantList{Bookmarks::make(a).value(), QString("junk")});
    EXPECT_TRUE(TestModel(env).shelf().isEmpty()) << "a list with anything but data counts as empty";
}

TEST(IslandModel, JoinedEndsTheAnnouncementAndTheHover) {
    TestHost env;
    TestModel model(env);
    AgendaEvent event{"ev-1", "Stand-up", env.clock().now(), env.clock().now().addSecs(900), false, {}, {}};
    model.setAgenda({event});
    model.setEventPopup(QString("ev-1"));
    model.setIsHovered(true);
    QList<IslandModel::Field> order;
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
    env.clock().advance(30);
    model.clearNotifications();
    EXPECT_EQ(env.defaults().dateValue(Settings::notificationsClearedAt.text()), env.clock().now());
    EXPECT_TRUE(model.notifications().isEmpty());
}

TEST(IslandModel, EveryAssignmentIsObservedAndShakesGrow) {
    TestHost env;
    TestModel model(env);
    QSignalSpy spy(&model, &IslandModel::changed);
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
    preview.setShowsLyrics(true);
    preview.remove(preview.shelf().front());
    preview.clearNotifications();
    EXPECT_EQ(env.defaults().boolValue(Settings::showLyrics.text()), false);
    EXPECT_EQ(env.defaults().object(Settings::shelfBookmarks.text()), shelfBefore);
    EXPECT_EQ(env.defaults().keys(), keysBefore);
    EXPECT_EQ(urlsOf(live.shelf()), QList<QUrl>{a}) << "instances are independent";
}
