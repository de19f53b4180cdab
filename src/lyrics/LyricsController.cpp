/*
 * Serves the island model with the lyrics of the current track. load() drops the previous fetch
 * and lyrics, tries the cache and only then asks the service; the answer comes back through
 * fetched(), which decides whether it still matters before storing and showing it. Answers may
 * come after the track or the controller is gone, so they are checked against both.
 */
#include "lyrics/LyricsController.h"

#include "base/LogText.h"
#include "lyrics/LyricsFetch.h"
#include "model/IslandModel.h"

namespace {

// The artist and title as they go into a log line: one line, whatever the player sent.
QString named(const NowPlaying& track) {
    return LogText::oneLine(track.artist) + QStringLiteral(" — ") + LogText::oneLine(track.title);
}

}  // namespace

// The source and the cache copy m_log, not the parameter it was moved from, so m_log has to stay
// declared before them in the class.
LyricsController::LyricsController(IslandModel& model, const WebEndpoints& endpoints, QString cacheDirectory,
                                   LyricsSource::Log log, QObject* parent)
    : QObject(parent),
      m_model(model),
      m_log(std::move(log)),
      m_source(endpoints, model.clock(), m_log),
      m_cache(std::move(cacheDirectory), m_log) {}

void LyricsController::cancelInFlight() {
    if (m_inFlight) m_inFlight->cancel();
}

void LyricsController::load(const NowPlaying& track) {
    cancelInFlight();
    m_model.setLyrics(std::nullopt);
    // These tracks get no lookup, no fetch and no cache entry; the model stays cleared.
    if (track.title.isEmpty() || (track.player == Player::browser && track.title == QLatin1String("Ad")) ||
        track.trackID.startsWith(QLatin1String("browsertab:")))
        return;
    const auto cached = m_cache.lookup(track.trackID);
    if (cached.kind == LyricsCache::Kind::miss) {
        m_log(QStringLiteral("lyrics: none for ") + named(track) + QStringLiteral(" (cached miss)"));
        return;
    }
    if (cached.kind == LyricsCache::Kind::hit) {
        m_model.setLyrics(cached.lyrics);
        return;
    }
    // The fetch is this controller's child and the answer reaches it only
    // through a guarded pointer, so a controller gone first hears nothing.
    QPointer<LyricsController> self(this);
    // The callback needs the fetch to ask whether it was cancelled, but the pointer exists only
    // once fetch() has returned. The shared holder is filled in afterwards.
    auto fetchHolder = std::make_shared<QPointer<LyricsFetch>>();
    LyricsFetch* fetch = m_source.fetch(
        track,
        [self, track, fetchHolder](const LyricsSource::Outcome& outcome) {
            // An empty holder counts as cancelled: the fetch is either already deleted or not yet
            // known.
            const bool cancelled = !*fetchHolder || (*fetchHolder)->isCancelled();
            if (self) self->fetched(track, outcome, cancelled);
        },
        this);
    *fetchHolder = fetch;
    m_inFlight = fetch;
}

void LyricsController::fetched(const NowPlaying& track, const LyricsSource::Outcome& outcome, bool cancelled) {
    // Returns before the store: a miss written here would keep the track without lyrics for good.
    if (outcome.unreachable) {
        m_log(QStringLiteral("lyrics: LRCLIB unreachable for ") + named(track) + QStringLiteral(", will retry"));
        return;
    }
    if (cancelled) return;
    const auto& now = m_model.nowPlaying();
    // Another track may have started without this fetch being cancelled. Its answer is then
    // neither stored nor shown.
    if (!now || !sameText(now->trackID, track.trackID)) return;
    // Without lyrics this records the miss that load() later takes as final.
    m_cache.store(outcome.lyrics, track.trackID);
    m_model.setLyrics(outcome.lyrics);
    if (outcome.lyrics) {
        qsizetype worded = 0;
        for (const auto& line : outcome.lyrics->lines)
            if (!line.words.isEmpty()) ++worded;
        m_log(QStringLiteral("lyrics: %1 lines (%2 with word timings), %3 from %4 for ")
                  .arg(outcome.lyrics->lines.size())
                  .arg(worded)
                  .arg(outcome.lyrics->isSynced ? QStringLiteral("synced") : QStringLiteral("plain"),
                       outcome.lyrics->source) +
              named(track));
    } else {
        m_log(QStringLiteral("lyrics: none found for ") + named(track));
    }
}
