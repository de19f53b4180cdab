#pragma once

#include "platform/BoundedText.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

// One MPRIS player's metadata ("Metadata" of org.mpris.MediaPlayer2.Player),
// read from what the bus delivers: D-Bus arguments or plain Qt values alike.
// A key the player leaves out reads as empty text or 0.
struct MprisTrack {
    QString trackID;          // mpris:trackid, an object path ("/com/spotify/track/…")
    QString title;            // xesam:title
    QString artist;           // xesam:artist, the names joined with ", "
    QString album;            // xesam:album
    qint64 lengthMicros = 0;  // mpris:length, microseconds
    QString artUrl;           // mpris:artUrl
    QString url;              // xesam:url

    // Any program may take a player's name on the bus, so what a player says
    // is bounded as it is read, before anything measures, logs or keeps it:
    // a text is cut to its first kMostChars characters (as a scenario's
    // players' are, BoundedText), a list to its first kMostItems items.
    static constexpr qsizetype kMostChars = BoundedText::kPlayerChars;
    static constexpr qsizetype kMostItems = 8;

    static MprisTrack from(const QVariant& metadata);
    // A value as a plain Qt value: a D-Bus variant unwrapped, a D-Bus
    // dictionary made a QVariantMap, an object path its text; texts and
    // lists bounded as above.
    static QVariant plain(const QVariant& value);
    // `text` cut to its first kMostChars characters, never inside a
    // surrogate pair (BoundedText::player).
    static QString bounded(QString text);
    // Spotify's track identifier ("spotify:track:…") for its MPRIS track id
    // ("/com/spotify/track/…"); an id already in that form is kept, any other
    // id is kept as it is.
    static QString spotifyID(const QString& trackID);
};
