#include "lyrics/LyricsFetch.h"

#include "base/WebEndpoints.h"

#include <QJsonParseError>
#include <QNetworkReply>
#include <QNetworkRequest>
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
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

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
    get(QStringLiteral("/api/get"), query, [this](const Answer& answer) {
        if (answer.unreachable) return finish({true, std::nullopt});
        std::optional<LyricsRecord> exact;
        if (answer.json)
            exact = LyricsRecord::fromJson(answer.json->isObject() ? QJsonValue(answer.json->object())
                                                                   : QJsonValue(answer.json->array()));
        if (exact) {
            auto timed = LyricsSource::convert(*exact, QStringLiteral("lrclib/get"));
            if (timed && timed->isSynced) return finish({false, std::move(timed)});
        }
        const Query search{{QStringLiteral("track_name"), m_track.title},
                           {QStringLiteral("artist_name"), m_track.artist}};
        get(QStringLiteral("/api/search"), search, [this, exact](const Answer& found) { searched(exact, found); });
    });
}

void LyricsFetch::searched(const std::optional<LyricsRecord>& exact, const Answer& answer) {
    if (answer.unreachable) return finish({true, std::nullopt});
    std::optional<LyricsRecord> found;
    if (answer.json) {
        const auto records = LyricsRecord::listFromJson(answer.json->isArray() ? QJsonValue(answer.json->array())
                                                                               : QJsonValue(answer.json->object()));
        if (records) found = pick(*records);
    }
    if (found) {
        if (auto lyrics = LyricsSource::convert(*found, QStringLiteral("lrclib/search")))
            return finish({false, std::move(lyrics)});
    }
    if (!exact) return finish({false, std::nullopt});
    finish({false, LyricsSource::convert(*exact, QStringLiteral("lrclib/get(plain)"))});
}

std::optional<LyricsRecord> LyricsFetch::pick(const QList<LyricsRecord>& records) const {
    QList<const LyricsRecord*> candidates;
    for (const auto& record : records)
        if (present(record.syncedLyrics)) candidates.append(&record);
    if (candidates.isEmpty()) {
        for (const auto& record : records)
            if (present(record.plainLyrics)) return record;
        return std::nullopt;
    }
    if (!(m_track.duration > 0)) return *candidates.front();
    const LyricsRecord* best = nullptr;
    double bestGap = 0;
    for (const auto* candidate : candidates) {
        const double gap = std::abs(candidate->duration.value_or(0) - m_track.duration);
        if (!best || gap < bestGap) {
            best = candidate;
            bestGap = gap;
        }
    }
    if (bestGap <= 8) return *best;
    m_source.m_log(QString::asprintf("lyrics: best match is %.0fs vs track %.0fs — showing them untimed",
                                     best->duration.value_or(0), m_track.duration));
    if (!present(best->plainLyrics)) return std::nullopt;
    LyricsRecord untimed = *best;
    untimed.syncedLyrics.reset();
    untimed.hasWordSync = false;
    return untimed;
}

void LyricsFetch::get(const QString& path, const Query& query, std::function<void(const Answer&)> then) {
    if (m_cancelled) return then({true, std::nullopt});
    QUrl url = m_source.m_endpoints.url(WebService::lrclib, path);
    url.setQuery(encoded(query), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return then({false, std::nullopt});

    QNetworkRequest request(url);
    request.setRawHeader("User-Agent", LyricsSource::kUserAgent);
    request.setTransferTimeout(LyricsSource::kTimeoutMs);
    QNetworkReply* reply = m_source.m_network.get(request);
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply, then = std::move(then)] {
        reply->deleteLater();
        m_reply = nullptr;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (m_cancelled || !status.isValid()) return then({true, std::nullopt});
        if (status.toInt() == 404) return then({false, std::nullopt});
        if (status.toInt() != 200 || reply->error() != QNetworkReply::NoError) return then({true, std::nullopt});
        QJsonParseError error;
        const QJsonDocument json = QJsonDocument::fromJson(reply->readAll(), &error);
        // A page that is not JSON at all (a captive portal's sign-in) is no
        // answer from the service: remembering it as "no lyrics" would last for ever.
        if (error.error != QJsonParseError::NoError) return then({true, std::nullopt});
        then({false, json});
    });
}

void LyricsFetch::finish(LyricsSource::Outcome outcome) {
    if (m_finished) return;
    m_finished = true;
    auto done = std::move(m_done);
    deleteLater();
    if (done) done(outcome);
}
