#pragma once

#include "lyrics/formats/LyricsRecord.h"
#include "model/lyrics/Lyrics.h"
#include "model/media/NowPlaying.h"

#include <QNetworkAccessManager>
#include <QObject>

#include <functional>
#include <optional>

class Clock;
class LyricsFetch;
class WebEndpoints;

// Finds a track's lyrics in the LRCLIB service: an exact match of artist,
// title, album and duration, kept only when timed; otherwise a search by
// title and artist for the timed candidate nearest the track's duration; the
// exact match's plain text last. Lives on the main thread; keeps nothing
// between fetches but its one HTTP client. Each answer is bounded in size and
// time (the program's one download rule, WebTransfer) and read and converted
// on a background task, so no answer can stall the main thread.
class LyricsSource {
public:
    using Log = std::function<void(const QString&)>;

    // How a fetch ended. `unreachable`: the service could not be asked (no
    // network, time-out, a status other than 200 and 404, an answer too large,
    // a redirect out of bounds, a 200 that is not the JSON asked for, down to
    // a field of the wrong type, or the fetch was cancelled): worth asking
    // again later. Otherwise `lyrics`, none when the service has none (a 404,
    // or records without lyrics): worth remembering.
    struct Outcome {
        bool unreachable = false;
        std::optional<Lyrics> lyrics;
    };
    using Done = std::function<void(const Outcome&)>;

    static constexpr const char* kUserAgent = "Brimvale/0.2 (personal macOS notch app)";
    static constexpr int kTimeoutMs = 12'000;       // the longest quiet spell
    static constexpr double kDeadlineSeconds = 30;  // one request, whole
    static constexpr qint64 kMaxBytes = 4 << 20;    // one answer

    // `clock` times each request's deadline and runs the reading of answers
    // in the background.
    LyricsSource(const WebEndpoints& endpoints, Clock& clock, Log log);

    // Starts the requests and returns at once; `done` is called exactly once,
    // later, on the main thread (a fetch cancelled mid-request ends as
    // unreachable). The fetch belongs to `owner` and deletes itself after
    // `done`; deleting it earlier drops the answer without calling `done`.
    LyricsFetch* fetch(const NowPlaying& track, Done done, QObject* owner = nullptr);

    // The record as lyrics by the first rule that fits: instrumental "♪";
    // word-timed text ("<source>+words"); line-timed text; plain text; else none.
    static std::optional<Lyrics> convert(const LyricsRecord& record, const QString& source);

private:
    friend class LyricsFetch;
    const WebEndpoints& m_endpoints;
    Clock& m_clock;
    Log m_log;
    QNetworkAccessManager m_network;
};
