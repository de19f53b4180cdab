#pragma once

#include "lyrics/LyricsCache.h"
#include "lyrics/LyricsSource.h"

#include <QObject>
#include <QPointer>

class IslandModel;
class LyricsFetch;

// Gets each new track's lyrics into the island model: from the file cache
// when it can, else from the service, caching the answer (lyrics, or that
// there are none). An answer that arrives after its track has gone changes
// nothing. A service that cannot be reached is logged and not cached, so a
// later load(for:) asks again. Main thread only.
class LyricsController : public QObject {
    Q_OBJECT
public:
    LyricsController(IslandModel& model, const WebEndpoints& endpoints, QString cacheDirectory, LyricsSource::Log log,
                     QObject* parent = nullptr);

    // Clears the model's lyrics at once, then serves the track's lyrics from
    // the cache or starts a fetch. Returns at once.
    void load(const NowPlaying& track);
    // Cancels the latest fetch, if it is still running (the track was cleared).
    void cancelInFlight();
    // The latest fetch while it runs; none once it has ended.
    LyricsFetch* inFlight() const { return m_inFlight; }
    const LyricsCache& cache() const { return m_cache; }

private:
    void fetched(const NowPlaying& track, const LyricsSource::Outcome& outcome, bool cancelled);

    IslandModel& m_model;
    LyricsSource::Log m_log;
    LyricsSource m_source;
    LyricsCache m_cache;
    QPointer<LyricsFetch> m_inFlight;
};
