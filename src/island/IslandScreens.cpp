#include "island/IslandScreens.h"

#include <QSet>

#include "base/SettingsKeys.h"
#include "platform/UserDefaults.h"

namespace IslandScreens {

namespace {

// Displays are known by their name, so two of the same name go together.
QSet<QString> names(const QList<ScreenInfo>& screens, const UserDefaults& defaults) {
    if (const auto list = Settings::islandScreens.value(defaults)) return QSet<QString>(list->begin(), list->end());
    QSet<QString> every;
    if (Settings::islandOnEveryScreen.read(defaults, false))
        for (const auto& screen : screens) every.insert(screen.name);
    return every;
}

}  // namespace

QList<ScreenInfo> chosen(const QList<ScreenInfo>& screens, const UserDefaults& defaults) {
    const QSet<QString> chosenNames = names(screens, defaults);
    QList<ScreenInfo> result;
    for (const auto& screen : screens)
        if (chosenNames.contains(screen.name)) result.append(screen);
    if (result.isEmpty() && !screens.isEmpty()) result.append(screens.front());
    return result;
}

void set(const ScreenInfo& screen, bool on, const QList<ScreenInfo>& screens, UserDefaults& defaults) {
    QSet<QString> chosenNames;
    for (const auto& s : chosen(screens, defaults)) chosenNames.insert(s.name);
    if (on)
        chosenNames.insert(screen.name);
    else
        chosenNames.remove(screen.name);
    if (chosenNames.isEmpty()) return;
    QStringList sorted(chosenNames.begin(), chosenNames.end());
    sorted.sort();  // any order would do; a steady one keeps the settings file steady
    Settings::islandScreens.write(defaults, sorted);
}

}  // namespace IslandScreens
