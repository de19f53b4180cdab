#include "island/IslandScreens.h"

#include "platform/Host.h"
#include "platform/UserDefaults.h"

#include <QSet>

namespace IslandScreens {

namespace {

// Displays are known by their name, so two of the same name go together.
QSet<QString> names(const QList<ScreenInfo>& screens) {
    const UserDefaults& defaults = Host::current().defaults();
    if (const auto list = defaults.listValue(QStringLiteral("islandScreens"))) {
        QSet<QString> chosen;
        bool allText = true;
        for (const QVariant& value : *list) {
            if (value.typeId() != QMetaType::QString) {
                allText = false;
                break;
            }
            chosen.insert(value.toString());
        }
        if (allText) return chosen;
    }
    QSet<QString> every;
    if (defaults.boolean(QStringLiteral("islandOnEveryScreen"), false))
        for (const auto& screen : screens) every.insert(screen.name);
    return every;
}

}  // namespace

QList<ScreenInfo> chosen() {
    const QList<ScreenInfo> screens = Host::current().screens().all();
    const QSet<QString> chosenNames = names(screens);
    QList<ScreenInfo> result;
    for (const auto& screen : screens)
        if (chosenNames.contains(screen.name)) result.append(screen);
    if (result.isEmpty() && !screens.isEmpty()) result.append(screens.front());
    return result;
}

void set(const ScreenInfo& screen, bool on) {
    QSet<QString> chosenNames;
    for (const auto& s : chosen()) chosenNames.insert(s.name);
    if (on)
        chosenNames.insert(screen.name);
    else
        chosenNames.remove(screen.name);
    if (chosenNames.isEmpty()) return;
    QStringList sorted(chosenNames.begin(), chosenNames.end());
    sorted.sort();  // any order would do; a steady one keeps the settings file steady
    QVariantList list;
    for (const auto& name : sorted) list.append(name);
    Host::current().defaults().set(QStringLiteral("islandScreens"), list);
}

}  // namespace IslandScreens
