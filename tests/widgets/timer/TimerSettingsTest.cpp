#include "base/SettingsKeys.h"
#include "support/TestHost.h"
#include "widgets/timer/TimerSettings.h"

#include <gtest/gtest.h>

TEST(TimerSettings, PresetsKeepOnlyOfferedLengthsSorted) {
    const QList<double> fallback{1, 3, 5, 10, 15, 30, 60};
    const struct {
        const char* what;
        QVariant stored;
        QList<double> expected;
    } cases[] = {
        {"missing", {}, fallback},
        {"not a list", QVariant(5), fallback},
        {"empty list", QVariantList{}, fallback},
        {"sorted, duplicates kept", QVariantList{5, 7, 5}, {5, 5}},
        {"nothing offered left", QVariantList{7}, fallback},
        {"none offered", QVariantList{4, 7}, fallback},
        {"integers and doubles", QVariantList{120, 1.0, 45.0, 2}, {1, 2, 45, 120}},
        {"a fraction is not offered", QVariantList{2.5, 10}, {10}},
        {"a text spoils the list", QVariantList{5, QString("10")}, fallback},
        {"a Boolean is not a number", QVariantList{5, true}, fallback},
    };
    for (const auto& c : cases) {
        TestHost env;
        if (c.stored.isValid()) env.defaults().set(Settings::timerPresets.text(), c.stored);
        const QVariant before = env.defaults().object(Settings::timerPresets.text());
        EXPECT_EQ(TimerSettings::presets(env.defaults()), c.expected) << c.what;
        EXPECT_EQ(env.defaults().object(Settings::timerPresets.text()), before)
            << c.what << ": the stored value is not repaired";
    }
}

TEST(TimerSettings, ChoicesAreTheThirteenOfferedLengths) {
    TestHost env;
    EXPECT_EQ(TimerSettings::choices(), (QList<double>{1, 2, 3, 5, 10, 15, 20, 25, 30, 45, 60, 90, 120}));
}

TEST(TimerSettings, PresetsAreStoredSortedOnceEachAndUnfiltered) {
    TestHost env;
    TimerSettings::setPresets(env.defaults(), {30, 7, 1, 30});
    EXPECT_EQ(env.defaults().object(Settings::timerPresets.text()), (QVariantList{1.0, 7.0, 30.0}));
    EXPECT_EQ(TimerSettings::presets(env.defaults()), (QList<double>{1, 30})) << "the reader filters";
}

TEST(TimerSettings, APresetIsWrittenInWholeHoursOrMinutes) {
    const struct {
        double minutes;
        const char* number;
        const char* unit;
    } cases[] = {
        {60, "1", "hr"}, {120, "2", "hr"},  {90, "90", "min"}, {45, "45", "min"},
        {1, "1", "min"}, {2.5, "2", "min"}, {30, "30", "min"},
    };
    for (const auto& c : cases) {
        const auto [number, unit] = TimerSettings::label(c.minutes);
        EXPECT_EQ(number, c.number) << c.minutes;
        EXPECT_EQ(unit, c.unit) << c.minutes;
    }
}

TEST(TimerSettings, RepeatsUnlessStoredFalseAndSoundsAreTheAlertNamesSorted) {
    TestHost env;
    EXPECT_TRUE(TimerSettings::repeats(env.defaults())) << "missing";
    env.defaults().set(Settings::timerRepeats.text(), QString("no"));
    EXPECT_TRUE(TimerSettings::repeats(env.defaults())) << "not a Boolean";
    Settings::timerRepeats.write(env.defaults(), false);
    EXPECT_FALSE(TimerSettings::repeats(env.defaults()));

    env.host().sounds().setNames({"Ping", "Glass", "Basso"});
    EXPECT_EQ(TimerSettings::sounds(env.host().sounds()), (QStringList{"Basso", "Glass", "Ping"}));
}
