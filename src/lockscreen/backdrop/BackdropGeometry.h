#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

#include "lockscreen/LockScreenStyle.h"

// What of the island's model and the player one lock-screen backdrop
// frame depends on for its layout, taken once per frame.
struct BackdropSnapshot {
    bool hasTrack = false;
    bool hasArtwork = false;  // the track has an artwork address
    bool hasPalette = false;
    bool lyricsSynced = false;  // lyrics are known and synced
    int lyricLines = 0;
    bool coverRevealed = false;
    std::optional<quint32> revealedDisplay;
    bool coverEnlarged = false;
    bool canFavourite = false;
    LockScreenSpread spread = LockScreenSpread::everywhere;
    bool operator==(const BackdropSnapshot&) const = default;
};

// Where everything of one display's backdrop goes and which layers it
// draws, in the view's coordinates (origin at its top-left, y down). The
// cover, button and star squares are exactly those the click handler tests
// (LockScreenLayout::hitTest).
struct BackdropGeometry {
    bool isMain = false;  // the first screen (or a view without a display): the login window's holes
    bool wordsOut = false;
    bool enlarged = false;  // never while the words are out
    double side = 0;        // the cover's side
    QPointF centre;         // the cover's centre
    double wordsFrom = 0;   // where the words start, as a fraction of the width

    // The layers, bottom first.
    bool background = false;  // needs an artwork address
    bool blobs = false;       // the palette's blobs, for the styles that draw no full background of their own
    bool words = false;       // synced lyrics with a line, out beside the cover
    bool coverGroup = false;  // needs an artwork address

    // The two soft holes the main screen's background keeps clear for the
    // login window (the lower one around the password field), and their blur.
    struct Hole {
        QRectF ellipse;
        double blur = 0;
    };
    bool holes = false;
    Hole lowerHole;
    Hole upperHole;

    // The cover group's squares; empty without a cover group. The star's
    // is empty, too, while the player has no favourites.
    QRectF cover;
    QRectF previous;
    QRectF play;
    QRectF next;
    QRectF star;

    // Text anchors (the centre of the text's top for the centred ones,
    // the leading edge's top for the poster's title) and their widths;
    // none where the style draws no such text.
    struct Anchor {
        QPointF at;
        double width = 0;
        bool operator==(const Anchor&) const = default;
    };
    std::optional<Anchor> posterTitle;
    std::optional<Anchor> minimalTitle;
    std::optional<Anchor> sungLine;

    // `firstScreenId` is the number of the first screen of the desktop's
    // list (none without screens or number), `displayId` the view's own
    // (none: the view stands for the first screen).
    static BackdropGeometry compute(const QSizeF& size, const BackdropSnapshot& snapshot, LockScreenStyle style,
                                    std::optional<quint32> firstScreenId, std::optional<quint32> displayId);
};
