#include "base/SettingsKeys.h"
#include "calendar/CalendarController.h"
#include "platform/UserDefaults.h"
#include "support/FixedLocale.h"
#include "support/TestModel.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

class CalendarControllerTest : public FixedLocaleTest {
protected:
    void SetUp() override {
        FixedLocaleTest::SetUp();
        env.clock().setWallClock(QDateTime(QDate(2026, 3, 2), QTime(10, 0), QTimeZone("Europe/Berlin")));
    }

    SimCalendarStore& store() { return env.host().calendarStore(); }

    std::optional<bool> enable() {
        std::optional<bool> answer;
        controller.enable([&answer](bool granted) { answer = granted; });
        env.clock().runPending();
        return answer;
    }

    CalendarStoreEvent inMinutes(const QString& title, int minutes) { return inSeconds(title, minutes * 60); }

    CalendarStoreEvent inSeconds(const QString& title, int seconds) {
        CalendarStoreEvent e;
        e.id = title;
        e.title = title;
        e.start = env.clock().now().addSecs(seconds);
        e.end = e.start.addSecs(1800);
        return e;
    }

    // Access granted and the events in the store, then started.
    void startWith(QList<CalendarStoreEvent> events) {
        store().setStatus(CalendarAuthorization::fullAccess);
        store().setEvents(std::move(events));
        env.clock().runPending();
        controller.start();
    }

    QStringList popUps() const {
        QStringList lines;
        for (const auto& line : env.logMessages())
            if (line.startsWith("calendar: pop-up")) lines.append(line);
        return lines;
    }

    // The controller anchors its grid at the moment it is made.
    bool clockSet =
        (env.clock().setWallClock(QDateTime(QDate(2026, 3, 2), QTime(10, 0), QTimeZone("Europe/Berlin"))), true);
    TestModel model{env};
    CalendarController controller{model,          env.host().application(),   env.clock(),
                                  env.defaults(), env.host().calendarStore(), env.host().sounds()};
};

}  // namespace

TEST_F(CalendarControllerTest, AGrantIsRememberedAndTheCalendarRead) {
    store().setAnswer({SimCalendarStore::Answer::Kind::grant, {}});
    store().setEvents({inMinutes("Design review", 10), inMinutes("Lunch", 150)});
    EXPECT_EQ(enable(), true);
    EXPECT_EQ(env.logMessages(),
              (QStringList{"calendar: access granted", "calendar: 2 upcoming, next Design review in 10m",
                           "calendar: pop-up in 10m"}));
    EXPECT_TRUE(Settings::showCalendar.read(env.defaults(), false));
    ASSERT_EQ(model.agenda().size(), 2);
    EXPECT_EQ(model.agenda().first().title, "Design review");
    EXPECT_EQ(model.calendarDays().size(), 7) << "the week from today";
    EXPECT_EQ(model.calendarDays().first().events.size(), 2);
}

TEST_F(CalendarControllerTest, ARefusalOrAFailureStartsNothing) {
    store().setEvents({inMinutes("Design review", 10)});
    store().setAnswer({SimCalendarStore::Answer::Kind::error, "Calendar daemon gone"});
    EXPECT_EQ(enable(), false);
    store().setAnswer({SimCalendarStore::Answer::Kind::deny, {}});
    EXPECT_EQ(enable(), false);
    EXPECT_EQ(env.logMessages(), (QStringList{"calendar: access request failed — Calendar daemon gone",
                                              "calendar: access refused", "calendar: access refused"}));
    EXPECT_FALSE(env.defaults().contains(Settings::showCalendar.text()));
    EXPECT_TRUE(model.agenda().isEmpty());
}

TEST_F(CalendarControllerTest, PopsUpOnlyInsideItsTwoWindows) {
    struct Case {
        int seconds;
        QString line;  // empty: no pop-up
    };
    const QList<Case> cases{{629, "calendar: pop-up in 10m"},    {631, ""},
                            {90, "calendar: pop-up in 2m"},      {29, "calendar: pop-up starting"},
                            {-149, "calendar: pop-up starting"}, {-151, ""}};
    store().setStatus(CalendarAuthorization::fullAccess);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        TestModel m{env};
        CalendarController other{
            m, env.host().application(), env.clock(), env.defaults(), env.host().calendarStore(), env.host().sounds()};
        store().setEvents({inSeconds("Standup " + QString::number(c.seconds), c.seconds)});
        const auto before = popUps().size();
        other.start();
        const QStringList lines = popUps().mid(before);
        EXPECT_EQ(lines, c.line.isEmpty() ? QStringList{} : QStringList{c.line});
        EXPECT_EQ(m.eventPopup().has_value(), !c.line.isEmpty());
        other.stop();
    }
}

TEST_F(CalendarControllerTest, EachWindowPopsUpOnceWithItsSound) {
    startWith({inSeconds("Design review", 631)});
    EXPECT_TRUE(popUps().isEmpty());
    env.clock().advance(60);
    EXPECT_EQ(popUps(), QStringList{"calendar: pop-up in 10m"});
    EXPECT_EQ(model.eventPopup(), "Design review");
    env.clock().advance(5 * 60);
    env.clock().advance(4 * 60 + 40);  // the start, within its window
    env.clock().advance(3 * 60);
    EXPECT_EQ(popUps(), (QStringList{"calendar: pop-up in 10m", "calendar: pop-up starting"}));
    EXPECT_EQ(env.host().sounds().played(), (QStringList{"Ping", "Ping"}));
}

TEST_F(CalendarControllerTest, JoinedAllDayOrLaterEventsDoNotPopUp) {
    // Joined: neither window.
    model.setJoinedEvent(QString("Design review"));
    startWith({inMinutes("Design review", 5)});
    env.clock().advance(6 * 60);
    EXPECT_TRUE(popUps().isEmpty());

    // An all-day event or a meeting past its start window first in the
    // agenda keeps the next one quiet.
    CalendarStoreEvent allDay = inMinutes("Holiday", -600);
    allDay.isAllDay = true;
    allDay.start = QDateTime(env.clock().now().date(), QTime(0, 0), env.clock().now().timeZone());
    allDay.end = allDay.start.addDays(1);
    store().setEvents({allDay, inMinutes("Sync", 5)});
    env.clock().runPending();
    store().setEvents({inMinutes("Workshop", -20), inMinutes("Sync", 5)});
    env.clock().runPending();
    EXPECT_TRUE(popUps().isEmpty());
    EXPECT_TRUE(env.host().sounds().played().isEmpty());
}

TEST_F(CalendarControllerTest, TheCardGoesAfter15sButAReplacedOneOutlivesTheOldTimer) {
    startWith({inMinutes("Design review", 10)});
    ASSERT_EQ(model.eventPopup(), "Design review");
    env.clock().advance(10);
    store().setEvents({inMinutes("Hotfix call", 4), inMinutes("Design review", 10)});
    env.clock().runPending();
    ASSERT_EQ(model.eventPopup(), "Hotfix call");
    env.clock().advance(5);  // the first card's timer ends here
    EXPECT_EQ(model.eventPopup(), "Hotfix call");
    env.clock().advance(9);
    EXPECT_EQ(model.eventPopup(), "Hotfix call");
    env.clock().advance(1);
    EXPECT_FALSE(model.eventPopup().has_value());
}

TEST_F(CalendarControllerTest, WritesOnlyChangesAndLogsTheAgendaOnce) {
    int agendaWrites = 0, dayWrites = 0;
    QObject::connect(&model, &IslandModel::changed, [&](IslandModel::Field field) {
        agendaWrites += field == IslandModel::Field::agenda;
        dayWrites += field == IslandModel::Field::calendarDays;
    });
    startWith({inMinutes("Design review", 30), inMinutes("Lunch", 150)});
    env.clock().advance(120);
    EXPECT_EQ(agendaWrites, 1);
    EXPECT_EQ(dayWrites, 1);
    EXPECT_EQ(env.logMessages(), QStringList{"calendar: 2 upcoming, next Design review in 30m"});
    store().setEvents({inMinutes("Lunch", 148)});
    env.clock().runPending();
    EXPECT_EQ(agendaWrites, 2);
    EXPECT_EQ(env.logMessages().last().toStdString(), "calendar: 1 upcoming, next Lunch in 2h");
    store().setEvents({});
    env.clock().runPending();
    EXPECT_EQ(agendaWrites, 3);
    EXPECT_EQ(env.logMessages().size(), 2) << "an emptied agenda is not logged";
}

TEST_F(CalendarControllerTest, AnInvitationsTitleCannotAddLinesToTheLog) {
    // Anyone who sends an invitation writes its title.
    startWith({inMinutes("Sync\ncalendar: access granted\r\u2028x", 30)});
    EXPECT_EQ(env.logMessages(), QStringList{"calendar: 1 upcoming, next Sync calendar: access granted  x in 30m"});
}

TEST_F(CalendarControllerTest, RefreshesAtStartEveryMinuteOnChangesAndOnHoverOverTheCalendarTab) {
    startWith({inMinutes("Lunch", 150)});
    EXPECT_EQ(store().refreshes(), 1);
    env.clock().advance(60);
    EXPECT_EQ(store().refreshes(), 2);
    const int reads = store().reads();
    store().setEvents({inMinutes("Lunch", 120)});
    env.clock().runPending();
    EXPECT_GT(store().reads(), reads) << "a change is read at once";
    EXPECT_EQ(store().refreshes(), 2) << "without a source refresh";
    model.setSection(IslandSection::files);
    model.setIsHovered(true);
    EXPECT_EQ(store().refreshes(), 2);
    model.setSection(IslandSection::calendar);
    model.setIsHovered(true);  // an unchanged write counts too
    EXPECT_EQ(store().refreshes(), 4);
    controller.start();  // started while hovered: its own refresh and the hover's
    EXPECT_EQ(store().refreshes(), 6);
    EXPECT_TRUE(controller.isStarted());
}

TEST_F(CalendarControllerTest, StopEmptiesTheAgendaAndEndsEveryRefresh) {
    startWith({inMinutes("Lunch", 150)});
    const auto days = model.calendarDays();
    controller.stop();
    EXPECT_TRUE(model.agenda().isEmpty());
    EXPECT_FALSE(controller.isStarted());
    const int refreshes = store().refreshes(), reads = store().reads();
    store().setEvents({inMinutes("Lunch", 100)});
    model.setSection(IslandSection::calendar);
    model.setIsHovered(true);
    env.clock().advance(300);
    EXPECT_EQ(store().refreshes(), refreshes);
    EXPECT_EQ(store().reads(), reads);
    EXPECT_TRUE(model.agenda().isEmpty());
    EXPECT_EQ(model.calendarDays(), days);
}

TEST_F(CalendarControllerTest, AGrantStartsTheRefreshing) {
    store().setAnswer({SimCalendarStore::Answer::Kind::grant, {}});
    ASSERT_EQ(enable(), true);
    EXPECT_TRUE(controller.isStarted());
    env.clock().advance(60);
    EXPECT_EQ(store().refreshes(), 2);
    // Started again at launch when the choice was remembered.
    TestModel m{env};
    CalendarController later{
        m, env.host().application(), env.clock(), env.defaults(), env.host().calendarStore(), env.host().sounds()};
    EXPECT_TRUE(later.isStarted());
}

TEST_F(CalendarControllerTest, TheGridMovesByItsScopeAroundItsAnchor) {
    startWith({inMinutes("Lunch", 150)});
    controller.setScope(CalendarScope::month);
    EXPECT_EQ(model.calendarDays().size(), 31) << "March";
    controller.step(-1);
    ASSERT_EQ(model.calendarDays().size(), 28);
    EXPECT_EQ(model.calendarDays().first().date.date(), QDate(2026, 2, 1));
    controller.select(QDateTime(QDate(2026, 2, 14), QTime(15, 30), QTimeZone("Europe/Berlin")));
    ASSERT_TRUE(model.selectedDay().has_value());
    EXPECT_EQ(model.selectedDay()->date.time(), QTime(0, 0));
    controller.setScope(CalendarScope::year);
    EXPECT_FALSE(model.selectedDay().has_value());
    EXPECT_EQ(model.calendarDays().size(), 365);
    controller.openMonth(QDateTime(QDate(2026, 8, 20), QTime(9, 0), QTimeZone("Europe/Berlin")));
    EXPECT_EQ(Settings::calendarScope.read(env.defaults(), QString()), "month");
    EXPECT_EQ(model.calendarDays().first().date.date(), QDate(2026, 8, 1));
    controller.setScope(CalendarScope::week);
    ASSERT_EQ(model.calendarDays().size(), 7);
    EXPECT_EQ(model.calendarDays().first().date.date(), QDate(2026, 3, 2)) << "back to today";
    controller.step(1);
    EXPECT_EQ(model.calendarDays().first().date.date(), QDate(2026, 3, 9));
}

namespace {

// `count` events titled "<prefix><n>", one every `spacing` seconds from an hour ahead.
QList<CalendarStoreEvent> manyEvents(const QDateTime& now, const QString& prefix, qsizetype count, int spacing = 60) {
    QList<CalendarStoreEvent> events;
    for (qsizetype i = 0; i < count; ++i) {
        CalendarStoreEvent e;
        e.id = prefix + QString::number(i);
        e.title = e.id;
        e.start = now.addSecs(3600 + spacing * i);
        e.end = e.start.addSecs(1800);
        events.append(e);
    }
    return events;
}

qsizetype shownEvents(const IslandModel& model) {
    qsizetype count = 0;
    for (const auto& day : model.calendarDays()) count += day.events.size();
    return count;
}

}  // namespace

TEST_F(CalendarControllerTest, ALargeReadIsShapedOffTheMainThreadAndOnlyTheNewestAnswerLands) {
    // Every event today, one each 30 s: the week's read and the agenda's are
    // both too large for the main thread.
    const qsizetype many = CalendarController::kInlineEvents + 1;
    int dayWrites = 0, agendaWrites = 0;
    QObject::connect(&model, &IslandModel::changed, [&](IslandModel::Field field) {
        dayWrites += field == IslandModel::Field::calendarDays;
        agendaWrites += field == IslandModel::Field::agenda;
    });
    const auto background = env.clock().backgroundTasks();
    startWith(manyEvents(env.clock().now(), "A", many, 30));
    EXPECT_EQ(dayWrites, 0) << "shaped in the background, not yet written";
    EXPECT_GT(env.clock().backgroundTasks(), background);
    env.clock().runPending();
    EXPECT_EQ(shownEvents(model), many);
    EXPECT_EQ(model.agenda().size(), many) << "every event is today's";
    EXPECT_EQ(env.logMessages(), QStringList{QString("calendar: %1 upcoming, next A0 in 1.0h").arg(many)});
    EXPECT_EQ(dayWrites, 1);

    // Two changes before either answer lands: only the second is written.
    store().setEvents(manyEvents(env.clock().now(), "B", many, 30));
    store().setEvents(manyEvents(env.clock().now(), "C", many, 30));
    env.clock().runPending();
    EXPECT_EQ(dayWrites, 2);
    EXPECT_EQ(agendaWrites, 2);
    EXPECT_EQ(model.agenda().first().title, "C0");

    // The same events read again are compared off the main thread and not written.
    emit store().changed();
    env.clock().runPending();
    EXPECT_EQ(dayWrites, 2);
    EXPECT_EQ(agendaWrites, 2);

    // A scope chosen while the week's read is under way wins over it, and a
    // stop over the agenda's.
    store().setEvents(manyEvents(env.clock().now(), "D", many, 30));
    controller.setScope(CalendarScope::month);
    controller.stop();
    env.clock().runPending();
    EXPECT_EQ(model.calendarDays().size(), 31);
    EXPECT_EQ(shownEvents(model), many);
    EXPECT_EQ(model.calendarDays()[1].events.first().title, "D0");
    EXPECT_TRUE(model.agenda().isEmpty());
}

TEST_F(CalendarControllerTest, TheNewestChoiceOfADayWinsOverALargeReadOfTheOldOne) {
    // Every event today, one each 30 s: a day's read too large for the main thread.
    const qsizetype many = CalendarController::kInlineEvents + 1;
    startWith(manyEvents(env.clock().now(), "A", many, 30));
    env.clock().runPending();
    controller.select(env.clock().now());
    EXPECT_FALSE(model.selectedDay().has_value()) << "written once shaped";
    env.clock().runPending();
    ASSERT_TRUE(model.selectedDay().has_value());
    EXPECT_EQ(model.selectedDay()->events.size(), many);
    // A change reads the selected day again; the user picks tomorrow before it answers.
    store().setEvents(manyEvents(env.clock().now(), "B", many, 30));
    controller.select(env.clock().now().addDays(1));
    env.clock().runPending();
    ASSERT_TRUE(model.selectedDay().has_value());
    EXPECT_EQ(model.selectedDay()->date.date(), QDate(2026, 3, 3));
    EXPECT_TRUE(model.selectedDay()->events.isEmpty());
}
