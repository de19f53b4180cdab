#pragma once

#include <QString>

class UserDefaults;

// How an island is presented, apart from what it shows: floating below the
// top edge with rounded top corners, or attached to it; hidden above the edge
// while idle. The panel's island follows the settings "islandStyle"
// (anything but "floating" is attached) and "islandAutoHide"; a preview is
// handed the presentation it shows.
struct IslandPresentation {
    bool floating = false;
    bool autoHide = false;

    bool operator==(const IslandPresentation&) const = default;

    // The presentation the settings choose.
    static IslandPresentation of(const UserDefaults& defaults);
    // Whether a change of that settings key can change the presentation.
    static bool readsSetting(const QString& key);
};
