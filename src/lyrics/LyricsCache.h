#pragma once

#include "model/lyrics/Lyrics.h"

#include <QString>

#include <functional>
#include <optional>

// One small JSON file per track: the lyrics, or the remembered fact that the
// service has none. Never expires; nothing here deletes a file. Main thread.
//
// Only a regular file of at most kMaxBytes is read, so a FIFO, a device or
// a link to one at a file's path can neither hang the main thread nor fill
// the memory; such a file counts as not cached and is replaced by the next
// store. A store that cannot reach the disk whole (a full disk) is written
// to the log and leaves the file there was.
class LyricsCache {
public:
    using Log = std::function<void(const QString&)>;

    // Far above any real entry: the service's answers are capped smaller.
    static constexpr qint64 kMaxBytes = 8 << 20;

    enum class Kind { none, miss, hit };
    struct Result {
        Kind kind = Kind::none;
        std::optional<Lyrics> lyrics;  // for a hit
    };

    // Makes the folder (readable by this user only: it is listening history);
    // a failure is ignored and every lookup then finds nothing.
    explicit LyricsCache(QString directory, Log log = {});

    // ~/Library/Caches/Brimvale/lyrics
    static QString defaultDirectory();

    const QString& directory() const { return m_directory; }
    // Unreadable or damaged files are `none`, to be fetched again and overwritten.
    Result lookup(const QString& trackID) const;
    // Lyrics, or a miss for none; written whole or not at all. A failure is
    // logged, and the lyrics are still shown by the caller.
    void store(const std::optional<Lyrics>& lyrics, const QString& trackID) const;
    // The track's file: its first 60 scalars (letters, marks and digits kept,
    // the rest "-"), "-", 16 hex digits of its SHA-256, ".json".
    QString path(const QString& trackID) const;
    static QString fileName(const QString& trackID);

private:
    QString m_directory;
    Log m_log;
};
