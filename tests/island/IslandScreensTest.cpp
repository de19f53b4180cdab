#include "island/IslandScreens.h"
#include "platform/Screens.h"
#include "platform/UserDefaults.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

namespace {

ScreenInfo screen(quint32 id, const QString& name) {
    ScreenInfo s;
    s.displayID = id;
    s.name = name;
    s.frame = QRectF(1512.0 * (id - 1), 0, 1512, 982);
    return s;
}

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
        {"a list with a non-text entry counts as absent", three, QVariantList{1, "Dell"}, true,
         {"Built-in", "Dell", "LG"}},
        {"a text instead of a list counts as absent", three, QString("Dell"), {}, {"Built-in"}},
        {"displays of the same name go together", twins, QVariantList{"Dell"}, {}, {"Dell", "Dell"}},
        {"no screens", {}, {}, true, {}},
    };
    for (const auto& c : cases) {
        TestHost env;
        env.host().screens().setScreens(c.screens);
        if (c.islandScreens.isValid()) env.defaults().set("islandScreens", c.islandScreens);
        if (c.everyScreen.isValid()) env.defaults().set("islandOnEveryScreen", c.everyScreen);
        EXPECT_EQ(names(IslandScreens::chosen()), c.expected) << c.name;
    }
}
