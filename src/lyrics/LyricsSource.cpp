/*
 * Starts lyric fetches and turns a service record into Lyrics. The requests themselves run in
 * LyricsFetch, which reaches back into this source, so the source must outlive its fetches.
 */
#include "lyrics/LyricsSource.h"

#include "lyrics/LyricsFetch.h"
#include "lyrics/formats/LRC.h"
#include "lyrics/formats/LyricsFile.h"
#include "lyrics/formats/PlainLyrics.h"

// The endpoints and the clock are kept by reference and must outlive the source.
LyricsSource::LyricsSource(const WebEndpoints& endpoints, Clock& clock, Log log)
    : m_endpoints(endpoints), m_clock(clock), m_log(std::move(log)) {}

LyricsFetch* LyricsSource::fetch(const NowPlaying& track, Done done, QObject* owner) {
    auto* fetch = new LyricsFetch(*this, track, std::move(done), owner);
    fetch->start();
    return fetch;
}

std::optional<Lyrics> LyricsSource::convert(const LyricsRecord& record, const QString& source) {
    // An empty text counts as missing.
    const auto present = [](const std::optional<QString>& text) { return text && !text->isEmpty(); };
    if (record.instrumental.value_or(false)) {
        LyricLine note;
        note.time = 0;
        note.text = QStringLiteral("♪");
        return Lyrics::make({note}, false, source);
    }
    // Needs both the flag and the file; if the file parses to no lines, the line-timed text below
    // gets its turn.
    if (record.hasWordSync.value_or(false) && present(record.lyricsfile)) {
        auto lines = LyricsFile::parse(*record.lyricsfile);
        if (!lines.isEmpty()) return Lyrics::make(std::move(lines), true, source + QStringLiteral("+words"));
    }
    // Text without one readable stamp yields no lines and falls through to the plain text.
    if (present(record.syncedLyrics)) {
        auto lines = LRC::parse(*record.syncedLyrics);
        if (!lines.isEmpty()) return Lyrics::make(std::move(lines), true, source);
    }
    if (present(record.plainLyrics)) return Lyrics::make(PlainLyrics::parse(*record.plainLyrics), false, source);
    return std::nullopt;
}
