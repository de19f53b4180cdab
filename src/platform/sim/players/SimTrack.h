#pragma once

#include "platform/players/ScriptingValue.h"

#include <QList>
#include <QString>

#include <optional>

// One track in a simulated player's queue.
struct SimTrack {
    // One of a Music track's artworks: what its two data members answer
    // (none: the member gives nothing).
    struct Artwork {
        std::optional<ScriptingValue> rawData;
        std::optional<ScriptingValue> data;
    };

    QString id;  // Spotify's track URI; Music has none
    QString title;
    QString artist;
    QString album;
    double duration = 0;      // seconds
    QString artworkURL;       // Spotify's cover address, as text
    QList<Artwork> artworks;  // Music's covers
    bool favourite = false;   // Music's favourite
};
