/*
 * Drives the notification controller on a virtual clock, over a store file under the test's home,
 * and looks at what reaches the model, the log and the simulated desktop. Rows go into the store
 * through the fixture, which also announces the write; they show on the model after the clock has
 * run the next read. So the usual order is to write, start the controller, run what is pending or
 * advance the time, and then look. Reads keep a beat of five seconds, counted from the start, and
 * much of the arithmetic below rests on that.
 */
#include "base/SettingsKeys.h"
#include "platform/scenario/NotificationStoreBuilder.h"
#include "platform/workspace/Workspace.h"
#include "support/TestHost.h"
#include "support/TestModel.h"
#include "widgets/notifications/NotificationController.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The controller on the virtual clock, over a store under the test's home.
struct Poll {
    // Members are built in this order and destroyed in reverse: the model and the controller are
    // made from the host, so the host must come first and go last.
    TestHost env;
    QTemporaryDir temporary;
    TestModel model{env};
    NotificationController controller{
        model,
        {env.clock(), env.defaults(), env.host().workspace(), env.host().notificationDatabase(), temporary.path()}};
    // Counts changes of the notifications field alone. Tests compare it before and after a stretch
    // of time, since the first read already adds to it.
    int published = 0;

    // The lambda holds `this` and no context object, so the connection lasts as long as the model
    // does. The fixture therefore has to stay where it was built.
    Poll() {
        QObject::connect(&model, &IslandModel::changed, [this](IslandModel::Field field) {
            if (field == IslandModel::Field::notifications) ++published;
        });
    }
    // A note delivered `ago` seconds before now.
    void add(qint64 id, double ago = 0, const QString& title = QStringLiteral("Hello")) {
        // A larger `ago` makes an older note: with 60 the delivery date lies one minute before the
        // virtual now. An empty title leaves a record with nothing to show.
        NotificationStoreBuilder::Note note;
        note.id = id;
        note.bundleID = QStringLiteral("com.example.chat");
        note.title = title;
        // The date comes from the virtual clock, not the wall clock, so that a note can fall
        // exactly on a moment the test chooses, such as the time of a clear.
        note.delivered = NotificationStoreBuilder::referenceSeconds(env.clock().now()) - ago;
        // A failed assertion leaves this helper, not the test that called it, and then the write
        // is not announced.
        ASSERT_TRUE(NotificationStoreBuilder::add(env.host().notificationDatabase().path(), note));
        // As a script that writes the store does.
        env.host().notificationDatabase().announceWritten();
    }
    QStringList shown() const {
        QStringList ids;
        for (const auto& note : model.notifications()) ids.append(note.id);
        return ids;
    }
    // The prefix is escaped and tied to the start of the message, so a line that merely quotes it
    // further on is not counted.
    QStringList lines(const QString& prefix = QStringLiteral("notifications: ")) const {
        return env.logMessages().filter(QRegularExpression("^" + QRegularExpression::escape(prefix)));
    }
};

}  // namespace

TEST(NotificationController, LogsTheRowsOnlyWhenTheCountChanges) {
    Poll p;
    // Id 1 is 599 seconds old and id 12 is 588, so higher ids are newer and the twelve rows just
    // fill the list.
    for (int id = 1; id <= 12; ++id) p.add(id, 600 - id);
    p.controller.start();
    p.env.clock().runPending();
    // The pending run made the first read; four steps of five seconds make the other four.
    for (int read = 0; read < 4; ++read) p.env.clock().advance(5);
    EXPECT_EQ(p.lines(), QStringList{"notifications: store readable, 12 rows"}) << "five reads, one line";
    EXPECT_EQ(p.shown().size(), 12);

    // A newest record with nothing to show takes a place and is skipped: 11.
    p.add(13, 0, QString());
    // The twelve newest are now ids 2 to 13. Id 13 shows nothing, which leaves 11, and id 1 is not
    // brought back to fill the gap.
    p.env.clock().advance(5);
    EXPECT_EQ(p.lines().last(), "notifications: store readable, 11 rows");

    p.controller.stop();
    p.controller.start();
    p.env.clock().runPending();
    // Still the two lines from above: the read after the restart finds 11 rows again, the count
    // already logged.
    EXPECT_EQ(p.lines().size(), 2) << "the count last logged outlives stop and start";

    // Losing access must also take away the notes already shown, so the model is checked for an
    // empty list and for the flag that says why.
    p.env.host().notificationDatabase().setFullDiskAccess(false);
    p.env.clock().advance(5);
    EXPECT_EQ(p.lines().last(), "notifications: store BLOCKED — no Full Disk Access, 0 rows");
    EXPECT_TRUE(p.model.notifications().isEmpty());
    EXPECT_FALSE(p.model.notificationStoreReadable());
}

TEST(NotificationController, EnablingWithoutAStoreOpensTheFullDiskAccessPaneAndPollsAnyway) {
    Poll p;
    // A stored false, and a false fallback when reading it back, mean that the true below can come
    // only from enable().
    Settings::notificationsWidget.write(p.env.defaults(), false);
    EXPECT_FALSE(p.controller.enable());
    EXPECT_TRUE(Settings::notificationsWidget.read(p.env.defaults(), false));
    EXPECT_EQ(p.lines(), QStringList{"notifications: store unreadable — needs Full Disk Access"});
    EXPECT_EQ(p.env.host().workspace().opened(),
              QList<QUrl>{QUrl("x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles")});
    EXPECT_TRUE(p.controller.isPolling());

    // This read finds no file. The note added next is announced, and the read on the following
    // beat brings it in.
    p.env.clock().runPending();
    p.add(1);
    p.env.clock().advance(5);
    EXPECT_EQ(p.shown(), QStringList{"1"}) << "picked up once the store can be read";
    EXPECT_TRUE(p.model.notificationStoreReadable());
    // With a readable store the answer is true and the settings pane stays closed: the list of
    // opened addresses still holds the one from the first call.
    EXPECT_TRUE(p.controller.enable());
    EXPECT_EQ(p.env.host().workspace().opened().size(), 1);
}

TEST(NotificationController, WhereNoDatabaseCanAppearItReadsOnceAndDoesNotPoll) {
    Poll p;
    p.env.host().notificationDatabase().setFullDiskAccess(false);
    // A missing store otherwise leaves the controller waiting for a file. Where none can appear
    // there is nothing to wait for, so one read settles the matter.
    p.env.host().notificationDatabase().setMayAppear(false);
    // Taken before the start, so that an equal count afterwards proves no timer was left behind.
    const int before = p.env.clock().scheduledCount();
    p.controller.start();
    p.env.clock().runPending();
    EXPECT_FALSE(p.controller.isPolling());
    EXPECT_FALSE(p.model.notificationStoreReadable()) << "the card says why it is empty";
    EXPECT_EQ(p.env.clock().scheduledCount(), before);
    EXPECT_EQ(p.lines(), QStringList{"notifications: store BLOCKED — no Full Disk Access, 0 rows"});
}

// The reader warns once of a store it cannot query; the read still counts
// as one that found no rows, and the card says there is nothing waiting.
TEST(NotificationController, AStoreOfAnotherShapeIsReadableWithNoRows) {
    Poll p;
    p.add(1);
    p.controller.start();
    p.env.clock().runPending();
    ASSERT_EQ(p.shown(), QStringList{"1"});
    // Another build of the desktop writes another store in its place.
    NotificationStoreBuilder::remove(p.env.host().notificationDatabase().path());
    ASSERT_TRUE(NotificationStoreBuilder::makeOtherShape(p.env.host().notificationDatabase().path()));
    p.env.host().notificationDatabase().announceWritten();
    // Three polls of the odd store add two lines to the first one: the warning comes once, and the
    // count goes from 1 to 0 once.
    for (int read = 0; read < 3; ++read) p.env.clock().advance(5);
    const QStringList lines = p.lines();
    ASSERT_EQ(lines.size(), 3) << lines.join("\n").toStdString();
    EXPECT_EQ(lines[0], "notifications: store readable, 1 rows");
    EXPECT_TRUE(lines[1].startsWith("notifications: store has a shape this build doesn't know — "));
    EXPECT_EQ(lines[2], "notifications: store readable, 0 rows");
    EXPECT_TRUE(p.shown().isEmpty());
    EXPECT_TRUE(p.model.notificationStoreReadable());
}

TEST(NotificationController, ClearAllHidesOlderNotesAndANewerOneShowsAtTheNextPoll) {
    Poll p;
    p.add(1, 300);
    p.add(2, 60);
    p.controller.start();
    p.env.clock().runPending();
    EXPECT_EQ(p.shown(), (QStringList{"2", "1"}));

    // One second is short of the next read, so note 3 is in the store but not yet on the model
    // when the list is cleared. Its delivery date equals the time of the clear, and such a tie
    // counts as cleared.
    p.env.clock().advance(1);
    p.add(3);  // delivered the moment it is cleared: cleared with it
    p.model.clearNotifications();
    EXPECT_TRUE(p.shown().isEmpty()) << "at once";
    p.env.clock().advance(5);
    EXPECT_TRUE(p.shown().isEmpty()) << "cleared notes never come back";

    // Delivered at 6 s, five seconds after the clear at 1 s, so it is newer than the mark and
    // shows at the read on the 10 s beat.
    p.add(4);
    p.env.clock().advance(5);
    EXPECT_EQ(p.shown(), QStringList{"4"});
}

TEST(NotificationController, IdenticalReadsLeaveTheModelAlone) {
    Poll p;
    p.add(1, 30);
    p.controller.start();
    p.env.clock().runPending();
    ASSERT_EQ(p.shown(), QStringList{"1"});
    const int published = p.published;
    // Twenty seconds hold four reads. Each finds the same single note, so the model must not
    // announce a change for any of them.
    p.env.clock().advance(20);
    EXPECT_EQ(p.published, published);
}

TEST(NotificationController, AStoppedControllerPublishesNothingAndReadsNoMore) {
    Poll p;
    p.add(1, 30);
    p.controller.start();  // its read is still queued
    p.controller.stop();
    p.env.clock().runPending();
    EXPECT_TRUE(p.shown().isEmpty()) << "the read in flight is dropped";
    EXPECT_TRUE(p.lines().isEmpty());
    EXPECT_FALSE(p.controller.isPolling());

    // Twelve beats would fit in this minute. The empty log and the zero scheduled tasks together
    // show that neither a read nor a timer survived the stop.
    p.env.clock().advance(60);
    EXPECT_TRUE(p.lines().isEmpty()) << "no read after the poll ended";
    EXPECT_EQ(p.env.clock().scheduledCount(), 0);
}

namespace {

// Passes everything to the simulated desktop and counts how often an icon is drawn.
struct CountingWorkspace final : Workspace {
    explicit CountingWorkspace(Workspace& inner) : inner(inner) {}
    bool open(const QUrl& url) override { return inner.open(url); }
    std::optional<QString> applicationFor(const QUrl& url) const override { return inner.applicationFor(url); }
    bool launch(const QString& bundleID) override { return inner.launch(bundleID); }
    std::optional<QString> applicationLocation(const QString& bundleID) const override {
        return inner.applicationLocation(bundleID);
    }
    QString displayName(const QString& path) const override { return inner.displayName(path); }
    QImage icon(const QString& path) const override {
        // Counted before passing the call on, so a drawing that yields a null image counts too.
        ++drawn;
        return inner.icon(path);
    }
    bool openApplication(const QString& path) override { return inner.openApplication(path); }

    // Held by reference: the wrapped desktop has to outlive this object.
    Workspace& inner;
    // Mutable because icon() is const in the interface and still has to count.
    mutable int drawn = 0;
};

}  // namespace

TEST(NotificationController, AnIconIsDrawnOnceWhileAMissingApplicationIsAskedForAgain) {
    TestHost env;
    QTemporaryDir temporary;
    TestModel model{env};
    // Declared before the controller, which is given a reference to it, so it is still there while
    // the controller is destroyed.
    CountingWorkspace workspace{env.host().workspace()};
    NotificationController controller{
        model, {env.clock(), env.defaults(), workspace, env.host().notificationDatabase(), temporary.path()}};

    EXPECT_TRUE(controller.icon("com.example.chat").isNull()) << "not installed yet";
    env.host().workspace().setApplications({{"com.example.chat", "Chat.app", "/Applications/Chat.app"}});
    const QImage first = controller.icon("com.example.chat");
    ASSERT_FALSE(first.isNull()) << "installed since: the miss was not kept";
    for (int paint = 0; paint < 10; ++paint) EXPECT_EQ(controller.icon("com.example.chat"), first);
    // The first successful call and the ten in the loop make eleven. A count of 1 also shows that
    // the call for the missing application drew nothing.
    EXPECT_EQ(workspace.drawn, 1) << "one drawing for eleven paints";
}

TEST(NotificationController, OutsideNamesWithLineBreaksStayOnTheirOwnLogLine) {
    // The store's rows name the posting application: whatever they hold
    // must not start a log line of its own.
    Poll p;
    // Begins with a line break and then looks like a log entry. In the expected lines below, the
    // break has become a single space and the rest is unchanged.
    const QString forged = QStringLiteral("\n2026-03-01 08:30:00.000 keys: stopped");
    p.env.host().workspace().setApplications({{"com.example.chat", "Chat.app", "/Applications/Chat.app"}});
    // Here the break sits in the application's name, in the next call in the bundle identifier,
    // because those are the texts the two log lines print.
    p.controller.open({"7", "com.example.chat", "Chat" + forged, "Hi", "", p.env.clock().now()});
    p.controller.open({"8", "com.gone" + forged, "Gone", "Bye", "", p.env.clock().now()});
    EXPECT_EQ(p.env.logMessages(),
              (QStringList{"notifications: opening Chat 2026-03-01 08:30:00.000 keys: stopped",
                           "notifications: com.gone 2026-03-01 08:30:00.000 keys: stopped is no longer installed"}));
    EXPECT_EQ(p.env.host().workspace().launched(), QStringList{"/Applications/Chat.app"});
}

TEST(NotificationController, APollNeverStartsWhileTheLastOneRuns) {
    Poll p;
    p.add(1, 10);
    // The number of tasks handed to the background so far; a difference of one means one read
    // begun.
    const quint64 before = p.env.clock().backgroundTasks();
    p.controller.start();
    p.controller.start();
    EXPECT_EQ(p.env.clock().backgroundTasks(), before + 1) << "the second start found the read running";
    EXPECT_TRUE(p.controller.isReading());

    // A stop and a start while it runs: its answer is thrown away and one fresh read follows.
    p.controller.stop();
    p.add(2);
    p.controller.start();
    // The second read is owed but not begun, because the dropped one still runs. Running the
    // pending work lets that one finish, and only then does the count reach two.
    EXPECT_EQ(p.env.clock().backgroundTasks(), before + 1);
    p.env.clock().runPending();
    EXPECT_EQ(p.env.clock().backgroundTasks(), before + 2);
    EXPECT_EQ(p.shown(), (QStringList{"2", "1"}));
    EXPECT_FALSE(p.controller.isReading());
}

TEST(NotificationController, WithNoStoreTheReadsRestUntilOneIsWrittenThenKeepTheirBeat) {
    Poll p;
    auto& database = p.env.host().notificationDatabase();
    // Starting off the whole seconds puts the beat at 1.5 plus multiples of five, so a beat
    // restarted at the moment of a write would show up as a different time.
    p.env.clock().advance(1.5);
    p.controller.start();  // the beat: 6.5, 11.5, 16.5, …
    p.env.clock().runPending();
    EXPECT_TRUE(p.controller.isWaitingForStore()) << "no file: nothing to read until one is written";
    EXPECT_FALSE(p.controller.isPolling());
    EXPECT_TRUE(database.isWatched());
    const quint64 resting = p.env.clock().backgroundTasks();
    // Brings the clock to 63.5, between the beats at 61.5 and 66.5.
    p.env.clock().advance(62);
    EXPECT_EQ(p.env.clock().backgroundTasks(), resting) << "no reads, no timer waking the program";

    // Written at 63.5: read at 66.5, where the beat puts it, not at once.
    p.add(1);
    EXPECT_FALSE(p.controller.isWaitingForStore());
    // At 66.4 the note is still absent; the last tenth of a second reaches the beat.
    p.env.clock().advance(2.9);
    EXPECT_TRUE(p.shown().isEmpty());
    p.env.clock().advance(0.1);
    EXPECT_EQ(p.shown(), QStringList{"1"});
    p.env.clock().advance(5);
    // The two reads are those at 66.5 and 71.5.
    EXPECT_EQ(p.env.clock().backgroundTasks(), resting + 2) << "then every 5 s again";

    // Gone: one read empties the list, then they rest again.
    NotificationStoreBuilder::remove(database.path());
    // A removal is announced like a write. The read at 76.5 finds no file, empties the list and
    // puts the controller back to waiting.
    database.announceWritten();
    p.env.clock().advance(5);
    EXPECT_TRUE(p.shown().isEmpty());
    EXPECT_TRUE(p.controller.isWaitingForStore());
    const quint64 gone = p.env.clock().backgroundTasks();
    p.env.clock().advance(30);
    EXPECT_EQ(p.env.clock().backgroundTasks(), gone);

    p.controller.stop();
    EXPECT_FALSE(database.isWatched()) << "a stopped controller hears nothing";
    EXPECT_FALSE(p.controller.isWaitingForStore());
}

TEST(NotificationController, AFileThatIsThereButUnreadableIsStillPolled) {
    Poll p;
    p.add(1);
    p.env.host().notificationDatabase().setFullDiskAccess(false);
    p.controller.start();
    p.env.clock().runPending();
    EXPECT_FALSE(p.controller.isWaitingForStore()) << "access may come with no notice";
    // Nothing is announced here, so a controller that waited for a notice would miss the change;
    // the next poll finds it.
    p.env.host().notificationDatabase().setFullDiskAccess(true);
    p.env.clock().advance(5);
    EXPECT_EQ(p.shown(), QStringList{"1"});
}
