/*
 * Reads both presentation settings afresh on each call and keeps nothing; with neither stored, the
 * island is attached and does not hide.
 */
#include "island/IslandPresentation.h"

#include "base/SettingsKeys.h"

IslandPresentation IslandPresentation::of(const UserDefaults& defaults) {
    return {Settings::islandStyle.read(defaults, QStringLiteral("attached")) == QLatin1String("floating"),
            Settings::islandAutoHide.read(defaults, false)};
}

bool IslandPresentation::readsSetting(const QString& key) {
    return Settings::islandStyle.is(key) || Settings::islandAutoHide.is(key);
}
