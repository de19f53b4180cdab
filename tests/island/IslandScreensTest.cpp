/*
 * Checks which displays get an island, given the attached screens and two settings: the stored
 * list of names and the older switch for every screen. The helpers put screens and settings into a
 * TestHost, call IslandScreens with them, and compare the result by name. The first test covers
 * reading the choice, the second changing it and reading it back. Both hold to the rule that at
 * least one display stays chosen while a screen is attached.
 */
#include "base/SettingsKeys.h"
#include "island/IslandScreens.h"
#include "platform/UserDefaults.h"
#include "platform/screens/Screens.h"
#include "support/TestHost.h"
#include "support/TestScreens.h"

#include <gtest/gtest.h>

namespace {

ScreenInfo screen(quint32 id, const QString& name) { return TestScreens::plain(id, name); }

QList<ScreenInfo> chosen(TestHost& env) { return IslandScreens::chosen(env.host().screens().all(), env.defaults()); }

void set(TestHost& env, const ScreenInfo& screen, bool on) {
    IslandScreens::set(screen, on, env.host().screens().all(), env.defaults());
}

// Keeps order and duplicates, so two displays called Dell show up as two entries.
QStringList names(const QList<ScreenInfo>& screens) {
    QStringList result;
    for (const auto& s : screens) result.append(s.name);
    return result;
}

}  // namespace

TEST(IslandScreens, ChoosesByNameInTheSystemsOrderAndAlwaysKeepsOne) {
    const QList<ScreenInfo> three{screen(1, "Built-in"), screen(2, "Dell"), screen(3, "LG")};
    const QList<ScreenInfo> twins{screen(1, "Built-in"), screen(2, "Dell"), screen(3, "Dell")};
    const struct {
        const char* name;
        QList<ScreenInfo> screens;
        QVariant islandScreens;  // invalid: not stored
        QVariant everyScreen;
        QStringList expected;
    } cases[] = {
        {"nothing stored", three, {}, {}, {"Built-in"}},
        {"every screen (older setting)", three, {}, true, {"Built-in", "Dell", "LG"}},
        {"chosen names, kept in screen order", three, QVariantList{"LG", "Dell"}, {}, {"Dell", "LG"}},
        {"names of detached displays only", three, QVariantList{"Gone"}, true, {"Built-in"}},
        {"an empty choice wins over the older setting", three, QVariantList{}, true, {"Built-in"}},
        {"a list with a non-text entry counts as absent",
         three,
         QVariantList{1, "Dell"},
         true,
         {"Built-in", "Dell", "LG"}},
        {"a text instead of a list counts as absent", three, QString("Dell"), {}, {"Built-in"}},
        {"displays of the same name go together", twins, QVariantList{"Dell"}, {}, {"Dell", "Dell"}},
        {"no screens", {}, {}, true, {}},
    };
    for (const auto& c : cases) {
        // A new host for each case, so that no stored setting leaks from one row into the next.
        TestHost env;
        env.host().screens().setScreens(c.screens);
        // An empty QVariantList is still a valid QVariant and gets stored, while a default
        // QVariant leaves the key unset. The rows depend on that difference: with the older
        // setting on, an empty list gives one screen and an unset key gives three.
        if (c.islandScreens.isValid()) env.defaults().set(Settings::islandScreens.text(), c.islandScreens);
        if (c.everyScreen.isValid()) env.defaults().set(Settings::islandOnEveryScreen.text(), c.everyScreen);
        EXPECT_EQ(names(chosen(env)), c.expected) << c.name;
    }
}

TEST(IslandScreens, SwitchingADisplayStoresTheChosenNamesAndNeverNone) {
    const ScreenInfo builtIn = screen(1, "Built-in");
    const ScreenInfo dell = screen(2, "Dell");
    const ScreenInfo lg = screen(3, "LG");
    const struct {
        const char* name;
        QVariant stored;  // invalid: not stored
        ScreenInfo screen;
        bool on;
        QVariant expected;  // invalid: nothing stored
    } cases[] = {
        {"the only chosen display can't be switched off", {}, builtIn, false, {}},
        {"nor a chosen one stored by name", QVariantList{"Dell"}, dell, false, QVariantList{"Dell"}},
        {"on while the stored names match none: the first display and the new one", QVariantList{"Gone"}, lg, true,
         QVariantList{"Built-in", "LG"}},
        {"on with nothing stored", {}, dell, true, QVariantList{"Built-in", "Dell"}},
        {"off, leaving the others", QVariantList{"Dell", "LG"}, dell, false, QVariantList{"LG"}},
        {"on again changes nothing", QVariantList{"Dell", "LG"}, lg, true, QVariantList{"Dell", "LG"}},
    };
    for (const auto& c : cases) {
        TestHost env;
        env.host().screens().setScreens({builtIn, dell, lg});
        if (c.stored.isValid()) env.defaults().set(Settings::islandScreens.text(), c.stored);
        set(env, c.screen, c.on);
        const QVariant after = env.defaults().object(Settings::islandScreens.text());
        // An invalid value turns into an empty string list, just as a stored empty list would, so
        // the case where nothing may be written is checked by validity instead.
        if (!c.expected.isValid()) {
            EXPECT_FALSE(after.isValid()) << c.name;
            continue;
        }
        QStringList stored = after.toStringList();
        // The order in which the names are stored does not matter here. The expected lists must
        // therefore be written in sorted order.
        stored.sort();
        EXPECT_EQ(stored, c.expected.toStringList()) << c.name;
    }

    // What was switched on is what is chosen.
    TestHost env;
    // With nothing stored the first display counts as chosen, so switching LG on gives two
    // displays, and Built-in can then be switched off because LG remains.
    env.host().screens().setScreens({builtIn, dell, lg});
    set(env, lg, true);
    EXPECT_EQ(names(chosen(env)), (QStringList{"Built-in", "LG"}));
    set(env, builtIn, false);
    EXPECT_EQ(names(chosen(env)), (QStringList{"LG"}));
}
