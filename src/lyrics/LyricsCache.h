#pragma once

#include "model/Lyrics.h"

#include <QString>

#include <optional>

// One small JSON file per track: the lyrics, or the remembered fact that the
// service has none. Never expires; nothing here deletes a file. Main thread.
class LyricsCache {
public:
    enum class Kind { none, miss, hit };
    struct Result {
        Kind kind = Kind::none;
        std::optional<Lyrics> lyrics;  // for a hit
    };

    // Makes the folder (readable by this user only: it is listening history);
    // a failure is ignored and every lookup then finds nothing.
    explicit LyricsCache(QString directory);

    // ~/Library/Caches/Brimvale/lyrics
    static QString defaultDirectory();

    const QString& directory() const { return m_directory; }
    // Unreadable or damaged files are `none`, to be fetched again and overwritten.
    Result lookup(const QString& trackID) const;
    // Lyrics, or a miss for none; written whole or not at all. Failures are ignored.
    void store(const std::optional<Lyrics>& lyrics, const QString& trackID) const;
    // The track's file: its first 60 scalars (letters, marks and digits kept,
    // the rest "-"), "-", 16 hex digits of its SHA-256, ".json".
    QString path(const QString& trackID) const;
    static QString fileName(const QString& trackID);

private:
    QString m_directory;
};
