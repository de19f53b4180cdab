/*
 * Runs one lyrics request from start to end and then deletes itself. start() asks for the exact
 * track first; unless that gives synced lyrics, it searches, and searched() picks between the two
 * results. Each request goes through get(), which waits for the transfer, parses the body in the
 * background and continues on the main thread. The readers given to get() run off that thread, so
 * they work on copies and leave their log lines in the Reading. finish() reports the outcome once,
 * keeping "has no lyrics" apart from "did not answer".
 */
#include "lyrics/LyricsFetch.h"

#include "base/LogText.h"
#include "base/WebEndpoints.h"
#include "base/WebTransfer.h"
#include "platform/Clock.h"

#include <QJsonParseError>
#include <QNetworkReply>
#include <QUrl>

#include <cmath>

namespace {

bool present(const std::optional<QString>& text) { return text && !text->isEmpty(); }

// Every value encoded in full: the service reads a bare "+" as a blank, and
// "&", "=" or "#" in a title would cut the query.
QString encoded(const QList<QPair<QString, QString>>& query) {
    QStringList pairs;
    for (const auto& [key, value] : query)
        pairs.append(QString::fromLatin1(QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value)));
    return pairs.join(QLatin1Char('&'));
}

}  // namespace

LyricsFetch::LyricsFetch(LyricsSource& source, NowPlaying track, LyricsSource::Done done, QObject* owner)
    : QObject(owner), m_source(source), m_track(std::move(track)), m_done(std::move(done)) {}

LyricsFetch::~LyricsFetch() {
    // Deleted before the answer: nobody hears of it.
    if (m_reply) {
        // Disconnected first, because abort() makes the reply emit its final signals, which should
        // no longer reach anyone.
        m_reply->disconnect();
        m_reply->abort();
        m_reply->deleteLater();
    }
}

// Does not report by itself. The flag is noticed when the pending step comes back, which also
// covers the time when the reply is done and its body is still being parsed.
void LyricsFetch::cancel() {
    m_cancelled = true;
    if (m_reply) m_reply->abort();
}

void LyricsFetch::start() {
    Query query{{QStringLiteral("artist_name"), m_track.artist}, {QStringLiteral("track_name"), m_track.title}};
    if (!m_track.album.isEmpty()) query.append({QStringLiteral("album_name"), m_track.album});
    // Written from the double itself: a player's duration is not bound to fit a 64-bit integer.
    if (m_track.duration > 0)
        query.append({QStringLiteral("duration"), QString::number(std::round(m_track.duration), 'f', 0)});
    const auto readExact = [](const QJsonDocument& json) {
        Reading reading;
        // One record, every field of its type: anything else is not the
        // service's answer, and remembering it as "no lyrics" would last for ever.
        reading.record = json.isObject() ? LyricsRecord::fromJson(json.object()) : std::nullopt;
        // Unanswered rather than empty: an empty reading would move on to the search and could end
        // as a stored miss.
        if (!reading.record) return Reading::unanswered();
        reading.lyrics = LyricsSource::convert(*reading.record, QStringLiteral("lrclib/get"));
        // Kept as a fallback for searched(), in case the search brings nothing better.
        if (!reading.lyrics || !reading.lyrics->isSynced)
            reading.plain = LyricsSource::convert(*reading.record, QStringLiteral("lrclib/get(plain)"));
        return reading;
    };
    get(QStringLiteral("/api/get"), query, readExact, [this](const Reading& exact) {
        if (exact.unreachable) return finish({true, std::nullopt});
        // Only synced lyrics end here. Plain ones, or a 404 read as an empty answer, still go on
        // to the search.
        if (exact.lyrics && exact.lyrics->isSynced) return finish({false, exact.lyrics});
        // Looser than the first request: without album and duration, more records match, and
        // pick() weighs the duration instead.
        const Query search{{QStringLiteral("track_name"), m_track.title},
                           {QStringLiteral("artist_name"), m_track.artist}};
        // Takes its own copy of the track, since it runs in the background, where this object may
        // be deleted meanwhile.
        const auto readSearch = [track = m_track](const QJsonDocument& json) {
            const auto records = json.isArray() ? LyricsRecord::listFromJson(json.array()) : std::nullopt;
            if (!records) return Reading::unanswered();
            Reading reading;
            reading.record = pick(*records, track, reading.notes);
            if (reading.record)
                reading.lyrics = LyricsSource::convert(*reading.record, QStringLiteral("lrclib/search"));
            return reading;
        };
        get(QStringLiteral("/api/search"), search, readSearch,
            [this, exact](const Reading& found) { searched(exact, found); });
    });
}

void LyricsFetch::searched(const Reading& exact, const Reading& found) {
    // An unanswered search ends the fetch as unreachable even if plain lyrics are at hand. Once
    // cached they would be served from then on, and the search would not be tried again.
    if (found.unreachable) return finish({true, std::nullopt});
    if (found.lyrics) return finish({false, found.lyrics});
    finish({false, exact.plain});
}

// Chooses among the search results: synced records come first, ranked by how close their duration
// is to the track's, and a plain one serves only when none is synced.
std::optional<LyricsRecord> LyricsFetch::pick(const QList<LyricsRecord>& records, const NowPlaying& track,
                                              QStringList& notes) {
    // Points into `records`, so a candidate must be copied before it leaves this function.
    QList<const LyricsRecord*> candidates;
    for (const auto& record : records)
        if (present(record.syncedLyrics)) candidates.append(&record);
    if (candidates.isEmpty()) {
        for (const auto& record : records)
            if (present(record.plainLyrics)) return record;
        return std::nullopt;
    }
    // Without a known duration there is nothing to compare, so the service's own order decides.
    if (!(track.duration > 0)) return *candidates.front();
    const LyricsRecord* best = nullptr;
    double bestGap = 0;
    for (const auto* candidate : candidates) {
        // A record without a duration counts as 0 seconds, which puts it a whole track length
        // away.
        const double gap = std::abs(candidate->duration.value_or(0) - track.duration);
        // Strictly smaller, so of two equally close records the earlier one wins.
        if (!best || gap < bestGap) {
            best = candidate;
            bestGap = gap;
        }
    }
    // Up to 8 seconds apart, the timings are trusted. For a 200-second track, a record of 207 is
    // shown synced; with 190 as the closest, the gap of 10 leaves only its plain text.
    if (bestGap <= 8) return *best;
    notes.append(QStringLiteral("lyrics: best match is %1s vs track %2s — showing them untimed")
                     .arg(LogText::number(best->duration.value_or(0), 0), LogText::number(track.duration, 0)));
    if (!present(best->plainLyrics)) return std::nullopt;
    LyricsRecord untimed = *best;
    // With the synced text gone, the conversion has only the plain text to work from; the word
    // flag goes with it, as it described the timings.
    untimed.syncedLyrics.reset();
    untimed.hasWordSync = false;
    return untimed;
}

// Sends one request and passes the result to `then` on the main thread. If this object is deleted
// meanwhile, `then` is not called, which matters because the callers' continuations use `this`.
void LyricsFetch::get(const QString& path, const Query& query, Reader read, std::function<void(const Reading&)> then) {
    if (m_cancelled) return then(Reading::unanswered());
    QUrl url = m_source.m_endpoints.url(WebService::lrclib, path);
    // The values are already percent-encoded; strict mode takes them as they stand instead of
    // repairing them.
    url.setQuery(encoded(query), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return then({});

    const WebTransfer::Limits limits{LyricsSource::kMaxBytes, LyricsSource::kTimeoutMs / 1000.0,
                                     LyricsSource::kDeadlineSeconds};
    QPointer<LyricsFetch> self(this);
    m_reply = WebTransfer::start(
        m_source.m_network, {"GET", url, {{"User-Agent", LyricsSource::kUserAgent}}, {}}, limits, m_source.m_clock,
        m_source.m_log, [self, read = std::move(read), then = std::move(then)](const WebTransfer::Answer& answer) {
            if (!self) return;
            // The transfer is over, so a later cancel() or the destructor has no reply left to
            // abort.
            self->m_reply = nullptr;
            if (self->m_cancelled || !answer.reached()) return then(Reading::unanswered());
            // The service did answer, and has no such track: an empty reading, not an unanswered
            // one, so the search still gets its turn.
            if (answer.status == 404) return then({});
            if (answer.status != 200) return then(Reading::unanswered());
            // Parsed and converted off the main thread: even an answer at
            // the size limit costs the island no frame.
            Clock* clock = &self->m_source.m_clock;
            // The clock is captured on its own because `self` may be looked into only on the main
            // thread, where the object is deleted.
            clock->inBackground([clock, self, body = answer.body, read, then] {
                QJsonParseError error;
                const QJsonDocument json = QJsonDocument::fromJson(body, &error);
                // A page that is not JSON at all (a captive portal's sign-in)
                // is no answer from the service.
                const Reading reading = error.error == QJsonParseError::NoError ? read(json) : Reading::unanswered();
                clock->onMain([self, reading, then] {
                    if (!self) return;
                    // The fetch may have been cancelled while the body was being parsed; the
                    // result is then dropped along with its notes.
                    if (self->m_cancelled) return then(Reading::unanswered());
                    for (const QString& note : reading.notes) self->m_source.m_log(note);
                    then(reading);
                });
            });
        });
}

void LyricsFetch::finish(LyricsSource::Outcome outcome) {
    if (m_finished) return;
    m_finished = true;
    // Moved out first, so the callback and what it holds are released when this returns.
    // deleteLater() only schedules the deletion, so the object is still there while `done` runs
    // and can be asked whether it was cancelled.
    auto done = std::move(m_done);
    deleteLater();
    if (done) done(outcome);
}
