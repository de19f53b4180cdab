#pragma once

#include "model/media/NowPlaying.h"

// Tracks as tests need them.
namespace TestTracks {

// Spotify's "Song" by "Band", 200 s long.
inline NowPlaying song(bool playing = true) {
    NowPlaying t;
    t.trackID = "spotify:track:1";
    t.title = "Song";
    t.artist = "Band";
    t.duration = 200;
    t.isPlaying = playing;
    return t;
}

}  // namespace TestTracks
