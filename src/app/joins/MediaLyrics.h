#pragma once

#include <memory>

#include "lyrics/LyricsController.h"
#include "lyrics/LyricsFetch.h"
#include "media/TrackLyrics.h"

#include <QString>

// Joins media playback and the lyrics, which may not include each other:
// the media controller asks for each track's lyrics through its own
// interface.
//
// The lyrics door's controller as the media controller asks for it. Main
// thread only.
class MediaLyrics final : public TrackLyrics {
public:
    // The controller the lyrics' front door made.
    explicit MediaLyrics(std::unique_ptr<LyricsController> controller);

    void load(const NowPlaying& track) override { m_controller->load(track); }
    void cancelInFlight() override { m_controller->cancelInFlight(); }

    LyricsController& controller() { return *m_controller; }

private:
    std::unique_ptr<LyricsController> m_controller;
};
