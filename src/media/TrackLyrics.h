#pragma once

struct NowPlaying;

// What the media controller needs of the lyrics: loading them for a newly
// shown track and dropping a fetch when the track goes away. The program
// hands in the lyrics subsystem's controller; a missing one fetches nothing.
// Main thread only; neither call fails to the caller.
class TrackLyrics {
public:
    virtual ~TrackLyrics() = default;

    // Clears the model's lyrics, then serves or fetches the track's own.
    virtual void load(const NowPlaying& track) = 0;
    // Cancels the fetch in flight, if any; a cancelled fetch publishes nothing.
    virtual void cancelInFlight() = 0;
};
