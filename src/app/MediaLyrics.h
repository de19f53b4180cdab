#pragma once

#include "lyrics/LyricsController.h"
#include "lyrics/LyricsFetch.h"
#include "media/TrackLyrics.h"

#include <QString>

class IslandModel;
class WebEndpoints;

// The lyrics controller as the media controller asks for it: media playback
// and the lyrics are siblings that know nothing of each other, so the
// program joins them here. Main thread only.
class MediaLyrics final : public TrackLyrics {
public:
    // The cache folder is made now (a failure only means nothing is cached).
    MediaLyrics(IslandModel& model, const WebEndpoints& endpoints, const QString& cacheDirectory);

    void load(const NowPlaying& track) override { m_controller.load(track); }
    void cancelInFlight() override { m_controller.cancelInFlight(); }

    LyricsController& controller() { return m_controller; }

private:
    LyricsController m_controller;
};
