#pragma once

#include "lyrics/LyricsSource.h"

#include <QJsonDocument>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QStringList>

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
    // What the background reading of one answer found.
    struct Reading {
        bool unreachable = false;            // no answer, or not the answer asked for
        std::optional<LyricsRecord> record;  // the exact match, or the search's pick
        std::optional<Lyrics> lyrics;        // the record converted
        std::optional<Lyrics> plain;         // the exact match as the last resort
        QStringList notes;                   // log lines, written on the main thread

        static Reading unanswered() {
            Reading reading;
            reading.unreachable = true;
            return reading;
        }
    };
    // Reads a 200 answer's JSON on a background task: it must not touch the fetch.
    using Reader = std::function<Reading(const QJsonDocument&)>;

    void get(const QString& path, const Query& query, Reader read, std::function<void(const Reading&)> then);
    void searched(const Reading& exact, const Reading& found);
    static std::optional<LyricsRecord> pick(const QList<LyricsRecord>& records, const NowPlaying& track,
                                            QStringList& notes);
    void finish(LyricsSource::Outcome outcome);

    LyricsSource& m_source;
    NowPlaying m_track;
    LyricsSource::Done m_done;
    QPointer<QNetworkReply> m_reply;
    bool m_cancelled = false;
    bool m_finished = false;
};
