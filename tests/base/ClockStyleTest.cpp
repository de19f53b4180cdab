/*
 * Checks the short time label and the choice between the 12-hour and 24-hour clocks. The stored
 * setting decides when it is exactly "12" or "24"; otherwise the locale held by Formatters does.
 * The tests start from an American locale and Berlin time, and some replace the locale or the zone
 * through Formatters, whose state is reached by static calls.
 */
#include "base/ClockStyle.h"
#include "base/Formatters.h"
#include "base/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "support/FixedLocale.h"
#include "support/TestHost.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

class ClockStyleTest : public FixedLocaleTest {
protected:
    // A time on 16 December 2025 in Berlin (one hour ahead of UTC then).
    static QDateTime berlin(int hour, int minute) {
        // An offset of 3600 seconds is UTC+1. The labels are made in the user's zone, so the hour
        // given here comes back unchanged only while that zone is Berlin.
        return QDateTime(QDate(2025, 12, 16), QTime(hour, minute), QTimeZone(3600));
    }
};

}  // namespace

TEST_F(ClockStyleTest, ShortTimeLabels) {
    struct Case {
        const char* style;
        int hour, minute;
        const char* label;
    };
    // Minutes are dropped on the full hour and hours have no leading zero: 15:00 gives "15" or "3
    // PM", 9:30 gives "9:30". Midnight is "0" on one clock and "12 AM" on the other.
    for (const Case c : {
             Case{"24", 15, 0, "15"}, Case{"24", 15, 5, "15:05"}, Case{"24", 9, 30, "9:30"}, Case{"24", 0, 0, "0"},
             Case{"24", 23, 59, "23:59"}, Case{"12", 15, 0, "3 PM"}, Case{"12", 15, 5, "3:05 PM"},
             Case{"12", 9, 30, "9:30 AM"}, Case{"12", 0, 0, "12 AM"}, Case{"12", 12, 0, "12 PM"},
             Case{"auto", 15, 5, "3:05 PM"},  // en_US keeps the 12-hour clock
         }) {
        env.defaults().set(Settings::clockStyle.text(), QString(c.style));
        EXPECT_EQ(ClockStyle::shortTime(berlin(c.hour, c.minute), env.defaults()), c.label)
            << c.style << " " << c.hour << ":" << c.minute;
    }
}

TEST_F(ClockStyleTest, TheSettingOrElseTheLocaleChoosesTheClock) {
    struct Case {
        QVariant setting;  // invalid: not stored
        const char* locale;
        bool uses24Hour;
    };
    for (const Case& c : {
             Case{"24", "en_US", true},
             Case{"12", "de_DE", false},
             Case{QVariant(), "en_US", false},
             Case{QVariant(), "de_DE", true},
             Case{"auto", "en_US", false},
             Case{"auto", "de_DE", true},
             Case{"twelve", "de_DE", true},  // an unknown word follows the locale
             Case{"24h", "en_US", false},
             Case{" 24", "en_US", false},  // the comparison is exact
             Case{24, "en_US", false},     // a number is not the setting's type and counts as missing
             Case{"auto", "en_GB", true},
             Case{"auto", "ja_JP", true},
             Case{"auto", "en_AU", false},
         }) {
        // All rows share one set of defaults, so a missing setting has to be removed. Otherwise
        // the third row would still find the "12" stored by the second.
        if (c.setting.isValid())
            env.defaults().set(Settings::clockStyle.text(), c.setting);
        else
            env.defaults().remove(Settings::clockStyle.text());
        Formatters::setLocale(c.locale);
        EXPECT_EQ(ClockStyle::uses24Hour(env.defaults()), c.uses24Hour)
            << c.setting.toString().toStdString() << " " << c.locale;
    }
}

TEST_F(ClockStyleTest, ALocaleThatDecidesLabelsInItsOwnWords) {
    // This test stores no setting, so German picks the 24-hour clock, and the labels have the same
    // short form as with an explicit "24".
    Formatters::setLocale("de_DE");
    EXPECT_EQ(ClockStyle::shortTime(berlin(15, 0), env.defaults()), "15");
    EXPECT_EQ(ClockStyle::shortTime(berlin(9, 30), env.defaults()), "9:30");
}

TEST_F(ClockStyleTest, TheSettingIsReadAtEveryCall) {
    env.defaults().set(Settings::clockStyle.text(), QString("12"));
    EXPECT_EQ(ClockStyle::shortTime(berlin(15, 5), env.defaults()), "3:05 PM");
    // Nothing but the stored value changes between the two calls, so a style remembered from the
    // first would show up as "3:05 PM" again.
    env.defaults().set(Settings::clockStyle.text(), QString("24"));
    EXPECT_EQ(ClockStyle::shortTime(berlin(15, 5), env.defaults()), "15:05");
}

TEST_F(ClockStyleTest, OnTheHourIsJudgedInTheUsersTimeZone) {
    // 09:30 UTC is 15:00 in India, half an hour off the hour in UTC.
    Formatters::setTimeZone("Asia/Kolkata");
    env.defaults().set(Settings::clockStyle.text(), QString("24"));
    const QDateTime moment(QDate(2025, 12, 16), QTime(9, 30), QTimeZone::utc());
    EXPECT_EQ(ClockStyle::shortTime(moment, env.defaults()), "15");
    env.defaults().set(Settings::clockStyle.text(), QString("12"));
    EXPECT_EQ(ClockStyle::shortTime(moment, env.defaults()), "3 PM");
    // Five minutes earlier is 14:55 in India, no longer on the hour, so the minutes return.
    EXPECT_EQ(ClockStyle::shortTime(moment.addSecs(-5 * 60), env.defaults()), "2:55 PM");
}
