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

    CalendarStoreEvent inMinutes(const QString& title, int minutes) {
        CalendarStoreEvent e;
        e.id = title;
        e.title = title;
        e.start = env.clock().now().addSecs(minutes * 60);
        e.end = e.start.addSecs(1800);
        return e;
    }

    TestModel model{env};
    CalendarController controller{model, env.host().application(), env.clock(), env.defaults(),
                                  env.host().calendarStore()};
};

}  // namespace

TEST_F(CalendarControllerTest, AGrantIsRememberedAndTheCalendarRead) {
    store().setAnswer({SimCalendarStore::Answer::Kind::grant, {}});
    store().setEvents({inMinutes("Design review", 10), inMinutes("Lunch", 150)});
    EXPECT_EQ(enable(), true);
    EXPECT_EQ(env.logMessages(),
              (QStringList{"calendar: access granted", "calendar: 2 upcoming, next Design review in 10m"}));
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
