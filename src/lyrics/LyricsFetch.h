#pragma once

#include "lyrics/LyricsSource.h"

#include <QJsonDocument>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>

class QNetworkReply;

// One run of LyricsSource::fetch: the exact match, then (unless it was timed)
// the search, one request at a time.
class LyricsFetch : public QObject {
    Q_OBJECT
public:
    LyricsFetch(LyricsSource& source, NowPlaying track, LyricsSource::Done done, QObject* owner);
    ~LyricsFetch() override;

    // Aborts the request in flight; the fetch then ends as unreachable.
    void cancel();
    bool isCancelled() const { return m_cancelled; }
    bool isFinished() const { return m_finished; }
    const NowPlaying& track() const { return m_track; }

    void start();

private:
    using Query = QList<QPair<QString, QString>>;
    // The answer to one GET: unreachable, or a JSON document (none for 404,
    // an address that cannot be formed, and JSON that is not an object or array).
    struct Answer {
        bool unreachable = false;
        std::optional<QJsonDocument> json;
    };

    void get(const QString& path, const Query& query, std::function<void(const Answer&)> then);
    void searched(const std::optional<LyricsRecord>& exact, const Answer& answer);
    std::optional<LyricsRecord> pick(const QList<LyricsRecord>& records) const;
    void finish(LyricsSource::Outcome outcome);

    LyricsSource& m_source;
    NowPlaying m_track;
    LyricsSource::Done m_done;
    QPointer<QNetworkReply> m_reply;
    bool m_cancelled = false;
    bool m_finished = false;
};
