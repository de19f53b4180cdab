#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// One answer record of the lyrics service, as far as it is read. Every field
// is optional: a missing key or a JSON null gives none.
struct LyricsRecord {
    std::optional<QString> trackName;
    std::optional<QString> artistName;
    std::optional<double> duration;  // seconds
    std::optional<bool> instrumental;
    std::optional<QString> plainLyrics;
    std::optional<QString> syncedLyrics;  // line-timed text
    std::optional<bool> hasWordSync;
    std::optional<QString> lyricsfile;  // word-timed text

    // Strict: a field of the wrong JSON type, or a value that is not an
    // object, gives none, so a changed service answer is never half read.
    static std::optional<LyricsRecord> fromJson(const QJsonValue& value);
    // A list of records; one bad element spoils the whole list (none).
    static std::optional<QList<LyricsRecord>> listFromJson(const QJsonValue& value);
};
