#pragma once

#include "model/IslandContent.h"
#include "model/NotchGeometry.h"

#include <QSizeF>
#include <QString>

// What the island needs to know about one kind of content to lay it out: one
// row per IslandContent::Kind. A new card is a new row here plus the painter
// its subsystem registers for the slot.
struct IslandCard {
    IslandContent::Kind kind;
    const char* name;
    // A tab's content gets room for the tab strip.
    bool isTabContent;
    // The bottom corners' radius beside a notch and without one.
    double bottomRadius;
    double bottomRadiusWithoutNotch;
    // A floating island draws this card as a capsule (radius half its height).
    bool capsuleWhenFloating;
    // The room kept below the content slot.
    double bottomPadding;
    // The card's own size: the notch's height and the tab row are added by
    // IslandContent::size.
    QSizeF (*size)(const IslandContent& content, const NotchGeometry& notch);
    // The layout key; nullptr keys on the name alone.
    QString (*layoutKey)(const IslandContent& content);

    // The row of that kind.
    static const IslandCard& of(IslandContent::Kind kind);
};
