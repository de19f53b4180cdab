/*
 * Checks that moments are written out by pattern in the user's locale and time zone, and that
 * formatters are reused without going stale. Formatters is reached by static calls, so its locale,
 * zone and cache are shared by everything in the process, threads included. Setting a locale
 * empties the cache. The last test gives up the fixed locale and lets environment variables
 * decide, restoring them when it is done.
 */
#include "base/Formatters.h"
#include "support/FixedLocale.h"
#include "support/TestHost.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

class FormattersTest : public FixedLocaleTest {};

// Tuesday 16 December 2025, 14:05:09.042 UTC: 15:05 in Berlin (winter time).
const QDateTime kTuesday(QDate(2025, 12, 16), QTime(14, 5, 9, 42), QTimeZone::utc());

struct Case {
    const char* locale;
    const char* pattern;
    const char* text;
};

}  // namespace

TEST_F(FormattersTest, EachPatternOfTheProgramOnAFixedDate) {
    // Letters in a pattern stand for date fields, and text in single quotes is copied as it is:
    // 'week' w gives "week 51". The order of the fields comes from the pattern even where the
    // names come from the locale.
    for (const Case c : {
             // times of the calendar and its agenda
             Case{"en_US", "HH:mm", "15:05"},
             Case{"en_US", "h:mm a", "3:05 PM"},
             Case{"en_US", "H:mm", "15:05"},
             Case{"en_US", "H", "15"},
             Case{"en_US", "h a", "3 PM"},
             // agenda labels
             Case{"en_US", "EEE", "Tue"},
             Case{"en_US", "EEE HH:mm", "Tue 15:05"},
             Case{"en_US", "EEE h:mm a", "Tue 3:05 PM"},
             Case{"en_US", "d MMM", "16 Dec"},
             Case{"en_US", "d MMM HH:mm", "16 Dec 15:05"},
             Case{"en_US", "d MMM h:mm a", "16 Dec 3:05 PM"},
             // calendar grid titles
             Case{"en_US", "MMM yyyy", "Dec 2025"},
             Case{"en_US", "yyyy", "2025"},
             Case{"en_US", "EEEE d MMMM", "Tuesday 16 December"},
             // a time stamp, and quoted text
             Case{"en_US", "yyyy-MM-dd HH:mm:ss.SSS", "2025-12-16 15:05:09.042"},
             Case{"en_US", "'week' w", "week 51"},
             // names come from the locale
             Case{"de_DE", "EEE d MMM", "Di. 16 Dez."},
             Case{"de_DE", "EEEE d MMMM", "Dienstag 16 Dezember"},
             Case{"fr_FR", "EEEE d MMMM", "mardi 16 décembre"},
         }) {
        Formatters::setLocale(c.locale);
        EXPECT_EQ(Formatters::string(kTuesday, c.pattern), QString::fromUtf8(c.text)) << c.locale << " " << c.pattern;
    }
}

TEST_F(FormattersTest, TheUsersTimeZoneDecidesTheDayAndTheHour) {
    // 23:30 UTC is 00:30 in Berlin, so one hour of offset moves the day, the month and the year.
    const QDateTime newYearsEve(QDate(2025, 12, 31), QTime(23, 30), QTimeZone::utc());
    EXPECT_EQ(Formatters::string(newYearsEve, "yyyy-MM-dd HH:mm"), "2026-01-01 00:30");
    // Berlin is two hours ahead in July, so 12:00 becomes 14:00. A fixed winter offset would give
    // 13:00.
    const QDateTime summer(QDate(2025, 7, 1), QTime(12, 0), QTimeZone::utc());
    EXPECT_EQ(Formatters::string(summer, "HH:mm"), "14:00") << "summer time";
    // The date's own time zone does not matter, only the moment.
    EXPECT_EQ(Formatters::string(kTuesday.toTimeZone(QTimeZone(-5 * 3600)), "HH:mm"), "15:05");

    Formatters::setTimeZone("Asia/Kolkata");
    // 14:05 UTC plus 5:30 is 19:35. The same pattern was already used with Berlin time in this
    // test, so the new zone must also reach a pattern that has been formatted before.
    EXPECT_EQ(Formatters::string(kTuesday, "HH:mm"), "19:35");
    EXPECT_EQ(Formatters::timeZoneID(), "Asia/Kolkata");
}

TEST_F(FormattersTest, OneFormatterPerPattern) {
    // Counted relative to the start, so the cache need not be empty, but the two patterns below
    // must not be in it yet.
    const qsizetype before = Formatters::cachedCount();
    EXPECT_EQ(Formatters::string(kTuesday, "d MMM"), "16 Dec");
    EXPECT_EQ(Formatters::cachedCount(), before + 1);
    // Another date with the same pattern: the date is no part of what a formatter is kept under.
    EXPECT_EQ(Formatters::string(kTuesday.addDays(1), "d MMM"), "17 Dec");
    EXPECT_EQ(Formatters::cachedCount(), before + 1) << "the same pattern reuses its formatter";
    EXPECT_EQ(Formatters::string(kTuesday, "d MMMM"), "16 December");
    EXPECT_EQ(Formatters::cachedCount(), before + 2) << "a new pattern adds one";

    // A new locale empties the cache, so no formatter keeps the old one.
    Formatters::setLocale("de_DE");
    EXPECT_EQ(Formatters::cachedCount(), 0);
    EXPECT_EQ(Formatters::string(kTuesday, "d MMMM"), "16 Dezember");
}

// A default QDateTime is invalid; it gives an empty string rather than some made-up date.
TEST_F(FormattersTest, AnInvalidDateGivesEmptyText) { EXPECT_EQ(Formatters::string(QDateTime(), "HH:mm"), ""); }

// Eight threads make 300 calls each over four patterns, so they compete both to create a formatter
// and to use the same one.
TEST_F(FormattersTest, ManyThreadsShareTheCachedFormatters) {
    const char* patterns[] = {"HH:mm", "EEE d MMM", "yyyy", "h:mm a"};
    const char* expected[] = {"15:05", "Tue 16 Dec", "2025", "3:05 PM"};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 300; ++i) {
                // The start is shifted by the thread number: threads 0 and 4 begin with the same
                // pattern while their neighbours begin with others, which mixes shared and
                // separate use.
                const int k = (t + i) % 4;
                if (Formatters::string(kTuesday, patterns[k]) != QLatin1String(expected[k])) ++wrong;
            }
        });
    // Joined before the count is read, and before the locals that the threads hold by reference go
    // away.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST_F(FormattersTest, TheUsersLocaleIsTheTimeCategorysOne) {
    struct Variable {
        const char* name;
        // Null when the variable was not set, which differs from set but empty; the restore below
        // depends on that difference.
        QByteArray saved;
    };
    std::vector<Variable> variables{
        {"LC_ALL", qgetenv("LC_ALL")}, {"LC_TIME", qgetenv("LC_TIME")}, {"LANG", qgetenv("LANG")}};
    // An empty locale drops the fixed one, so the environment decides from here on. It is not set
    // again below, so each change of a variable has to be noticed by the calls themselves.
    Formatters::setLocale({});

    qunsetenv("LC_ALL");
    qputenv("LC_TIME", "de_DE.UTF-8");
    qputenv("LANG", "en_US.UTF-8");
    // LC_TIME wins over LANG, and the encoding after the dot is cut off.
    EXPECT_EQ(Formatters::localeID(), "de_DE");
    EXPECT_EQ(Formatters::string(kTuesday, "EEE"), "Di.");

    // LC_ALL wins over LC_TIME, which is still German here. Both the encoding and the "@euro"
    // modifier are dropped.
    qputenv("LC_ALL", "fr_FR.UTF-8@euro");
    EXPECT_EQ(Formatters::localeID(), "fr_FR");

    // With both gone, LANG is the one left to decide.
    qunsetenv("LC_ALL");
    qunsetenv("LC_TIME");
    EXPECT_EQ(Formatters::localeID(), "en_US");

    // The environment belongs to the whole process, so later tests would see these values. The
    // checks above are EXPECTs, which do not leave the test on failure, so this loop is still
    // reached.
    for (const auto& v : variables) {
        if (v.saved.isNull())
            qunsetenv(v.name);
        else
            qputenv(v.name, v.saved);
    }
}
