#include "base/SettingsKeys.h"
#include "model/calendar/AgendaEvent.h"
#include "platform/UserDefaults.h"
#include "support/FixedLocale.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// Monday 2 March 2026, 10:00 in Berlin (dates are shown in en_US, Berlin time).
class AgendaEventTest : public FixedLocaleTest {
protected:
    static QDateTime berlin(int month, int day, int hour, int minute = 0, int second = 0) {
        return QDateTime(QDate(2026, month, day), QTime(hour, minute, second), QTimeZone("Europe/Berlin"));
    }
    void at(const QDateTime& now) { env.clock().setWallClock(now); }

    static AgendaEvent event(const QDateTime& start, const QDateTime& end, bool allDay = false) {
        AgendaEvent e;
        e.id = QStringLiteral("e");
        e.title = QStringLiteral("Review");
        e.start = start;
        e.end = end;
        e.isAllDay = allDay;
        return e;
    }
};

}  // namespace

TEST_F(AgendaEventTest, CountdownByHowFarTheStartIs) {
    const QDateTime now = berlin(3, 2, 10);
    at(now);
    const struct {
        qint64 secondsAhead;
        const char* text;
    } cases[] = {
        {29, "now"},
        {30, "in 1m"},  // half a minute rounds away from zero
        {59 * 60, "in 59m"},
        {60 * 60, "in 1.0h"},
        {90 * 60, "in 1.5h"},
        {119 * 60, "in 2.0h"},
        {120 * 60, "in 2h"},
        {150 * 60, "in 3h"},  // 2.5 h rounds up
        {(23 * 60 + 59) * 60, "in 24h"},
        {50 * 3600, "in 2d"},
        {9 * 86400, "in 9d"},
        {-12 * 60, "started 12m ago"},
        {-90, "started 2m ago"},  // −1.5 min rounds away from zero
    };
    for (const auto& c : cases) {
        // A minute long, so that none of them is in progress now.
        const QDateTime start = now.addSecs(c.secondsAhead);
        EXPECT_EQ(event(start, start.addSecs(60)).countdown(now, env.clock()), c.text) << c.secondsAhead << " s";
    }
}

TEST_F(AgendaEventTest, CountdownCountsCalendarDaysAndTheClocksPresent) {
    at(berlin(3, 2, 0, 30));
    const QDateTime justAfterMidnight = berlin(3, 2, 0, 30);
    EXPECT_EQ(event(berlin(3, 3, 0, 40), berlin(3, 3, 1)).countdown(justAfterMidnight, env.clock()), "tomorrow")
        << "24 h 10 min ahead but on the next calendar day";
    // Summer time starts on 29 March: 47 hours, yet two calendar days.
    EXPECT_EQ(event(berlin(3, 30, 12), berlin(3, 30, 13)).countdown(berlin(3, 28, 12), env.clock()), "in 2d");

    // In progress by the clock: "now" whatever moment the view passes.
    at(berlin(3, 2, 10));
    const AgendaEvent running = event(berlin(3, 2, 9, 55), berlin(3, 2, 10, 30));
    EXPECT_EQ(running.countdown(berlin(2, 20, 10), env.clock()), "now");
    EXPECT_EQ(running.countdown(berlin(3, 2, 9), env.clock()), "now");
    // Not yet started by the clock, though the view's moment lies inside it.
    EXPECT_EQ(event(berlin(3, 2, 10, 20), berlin(3, 2, 11)).countdown(berlin(3, 2, 10, 30), env.clock()),
              "started 10m ago");
}

TEST_F(AgendaEventTest, CountdownWritesAFullStopInAnyLocale) {
    at(berlin(3, 2, 10));
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(event(berlin(3, 2, 11, 30), berlin(3, 2, 12)).countdown(berlin(3, 2, 10), env.clock()), "in 1.5h");
    QLocale::setDefault(before);
}

TEST_F(AgendaEventTest, TimeLabelBands) {
    at(berlin(3, 2, 10));  // a Monday
    const struct {
        QDateTime start;
        bool allDay;
        const char* with24Hour;
        const char* with12Hour;
    } cases[] = {
        {berlin(3, 2, 0), true, "all day", "all day"},
        {berlin(3, 2, 14, 30), false, "14:30", "2:30 PM"},
        {berlin(3, 2, 8), false, "08:00", "8:00 AM"},  // earlier today is still today
        {berlin(3, 5, 0), true, "Thu", "Thu"},
        {berlin(3, 5, 9, 5), false, "Thu 09:05", "Thu 9:05 AM"},
        {berlin(3, 1, 16), false, "Sun 16:00", "Sun 4:00 PM"},         // started yesterday
        {berlin(2, 10, 16), false, "Tue 16:00", "Tue 4:00 PM"},        // any start in the past
        {berlin(3, 8, 9, 59, 59), false, "Sun 09:59", "Sun 9:59 AM"},  // 1 s inside six days
        {berlin(3, 8, 10), false, "8 Mar 10:00", "8 Mar 10:00 AM"},    // exactly six days
        {berlin(3, 12, 0), true, "12 Mar", "12 Mar"},
        {berlin(3, 12, 18), false, "12 Mar 18:00", "12 Mar 6:00 PM"},
    };
    for (const auto& c : cases) {
        const AgendaEvent e = event(c.start, c.start.addSecs(3600), c.allDay);
        Settings::clockStyle.write(env.defaults(), QStringLiteral("24"));
        EXPECT_EQ(e.timeLabel(env.clock(), env.defaults()), c.with24Hour)
            << c.start.toString(Qt::ISODate).toStdString();
        Settings::clockStyle.write(env.defaults(), QStringLiteral("12"));
        EXPECT_EQ(e.timeLabel(env.clock(), env.defaults()), c.with12Hour)
            << c.start.toString(Qt::ISODate).toStdString();
    }
}

TEST_F(AgendaEventTest, TodayIsTheDayInTheShownZone) {
    // 23:30 in Berlin is already tomorrow in Tokyo.
    at(berlin(3, 2, 10));
    Settings::clockStyle.write(env.defaults(), QStringLiteral("24"));
    const AgendaEvent late = event(berlin(3, 2, 23, 30), berlin(3, 3, 0, 30));
    EXPECT_EQ(late.timeLabel(env.clock(), env.defaults()), "23:30");
    Formatters::setTimeZone("Asia/Tokyo");
    EXPECT_EQ(late.timeLabel(env.clock(), env.defaults()), "Tue 07:30");
}
