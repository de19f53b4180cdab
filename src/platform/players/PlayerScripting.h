#pragma once

#include "platform/players/MusicApplicationScripting.h"
#include "platform/players/SpotifyApplicationScripting.h"

#include <QtGlobal>

#include <memory>

// A four-character code ("kPSP") as the 32-bit number Apple events carry.
constexpr quint32 fourCharCode(const char (&code)[5]) {
    return quint32(quint8(code[0])) << 24 | quint32(quint8(code[1])) << 16 | quint32(quint8(code[2])) << 8 |
           quint32(quint8(code[3]));
}

// Spotify and Music through their scripting interfaces. A scripting object is
// made anew at each request and only while that application runs: asking
// never launches a player. Each member of the objects sends the player an
// Apple event, which the system delivers only with the Automation permission
// (an undecided one shows the user a consent prompt), and blocks. Callable
// from any thread; the objects' members belong off the main thread.
class PlayerScripting {
public:
    static constexpr const char* kSpotifyBundleID = "com.spotify.client";
    static constexpr const char* kMusicBundleID = "com.apple.Music";

    // Four-character codes as the players give them.
    static constexpr quint32 kPlaying = fourCharCode("kPSP");
    static constexpr quint32 kPaused = fourCharCode("kPSp");
    static constexpr quint32 kStopped = fourCharCode("kPSS");
    static constexpr quint32 kRepeatOff = fourCharCode("kRpO");
    static constexpr quint32 kRepeatAll = fourCharCode("kAll");
    static constexpr quint32 kRepeatOne = fourCharCode("kRp1");

    virtual ~PlayerScripting() = default;

    // None while the application does not run (or, on a desktop without
    // these players, always).
    virtual std::unique_ptr<SpotifyApplicationScripting> spotify() = 0;
    virtual std::unique_ptr<MusicApplicationScripting> music() = 0;
};
