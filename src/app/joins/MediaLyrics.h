#pragma once

#include <memory>

#include "lyrics/LyricsController.h"
#include "lyrics/LyricsFetch.h"
#include "media/TrackLyrics.h"

#include <QString>

// The lyrics controller as the media controller asks for it: media playback
// and the lyrics are siblings that know nothing of each other, so the
// program joins them here. Main thread only.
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
