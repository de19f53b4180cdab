/*
 * Remembers lyrics on disk, one JSON file per track, including the answer that a track has none.
 * store() writes an object with parallel arrays of times, texts and timed words, and lookup()
 * reads it back, checking each value's type before using it. Both find the file through path(),
 * whose name depends on the track ID alone, so a later store replaces the earlier one. A file that
 * does not fit the expected shape counts as not cached rather than as a miss.
 */
#include "lyrics/LyricsCache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "base/LogText.h"
#include "platform/files/SafeFile.h"

#include <sys/stat.h>

LyricsCache::LyricsCache(QString directory, Log log) : m_directory(std::move(directory)), m_log(std::move(log)) {
    // The permissions are set on each construction, so a folder that already existed with wider
    // access is narrowed too.
    if (QDir().mkpath(m_directory))
        QFile::setPermissions(m_directory, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString LyricsCache::defaultDirectory() { return QDir::homePath() + QStringLiteral("/Library/Caches/Brimvale/lyrics"); }

QString LyricsCache::fileName(const QString& trackID) {
    QString name;
    // Counted in code points, not UTF-16 units, so the cut at 60 cannot split a surrogate pair.
    const QList<uint> scalars = trackID.toUcs4();
    for (qsizetype i = 0; i < std::min<qsizetype>(60, scalars.size()); ++i) {
        const uint c = scalars[i];
        switch (QChar::category(char32_t(c))) {
        case QChar::Letter_Uppercase:
        case QChar::Letter_Lowercase:
        case QChar::Letter_Titlecase:
        case QChar::Letter_Modifier:
        case QChar::Letter_Other:
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
        case QChar::Number_DecimalDigit:
        case QChar::Number_Letter:
        case QChar::Number_Other: {
            const char32_t kept = c;
            name += QString::fromUcs4(&kept, 1);
            break;
        }
        // Slashes and dots end up here as well, so an ID cannot lead out of the folder.
        default: name += QLatin1Char('-');
        }
    }
    // Taken over the whole ID, it separates tracks whose readable part is the same: "a:b" and
    // "a/b" both read "a-b", and long IDs may differ only after the 60th character.
    const QByteArray digest = QCryptographicHash::hash(trackID.toUtf8(), QCryptographicHash::Sha256);
    return name + QLatin1Char('-') + QString::fromLatin1(digest.left(8).toHex()) + QStringLiteral(".json");
}

QString LyricsCache::path(const QString& trackID) const { return m_directory + QLatin1Char('/') + fileName(trackID); }

LyricsCache::Result LyricsCache::lookup(const QString& trackID) const {
    const SafeFile::Read file = SafeFile::read(path(trackID), kMaxBytes);
    // Only an unreadable file is worth a log line; any other status short of a read ends quietly
    // as not cached.
    if (file.status == SafeFile::Read::Status::Unreadable && m_log)
        m_log(QStringLiteral("lyrics: ignoring the cached file %1 (%2)")
                  .arg(LogText::oneLine(fileName(trackID)), LogText::oneLine(file.problem)));
    if (file.status != SafeFile::Read::Status::Read) return {};
    const QJsonDocument document = QJsonDocument::fromJson(file.bytes);
    const QJsonObject entry = document.object();
    // "words" may be absent, and its lines then carry no word timings, but if present it must be
    // an array.
    if (!document.isObject() || !entry["found"].isBool() || !entry["isSynced"].isBool() ||
        !entry["source"].isString() || !entry["times"].isArray() || !entry["texts"].isArray() ||
        (entry.contains("words") && !entry["words"].isArray()))
        return {};
    // A stored "none" is an answer of its own: the caller can skip the service, which it could not
    // do for a file that is not cached.
    if (!entry["found"].toBool()) return {Kind::miss, std::nullopt};
    const QJsonArray times = entry["times"].toArray();
    const QJsonArray texts = entry["texts"].toArray();
    const QJsonArray words = entry["words"].toArray();
    QList<LyricLine> lines;
    // Arrays of different length are read up to the shorter one: 10 times and 8 texts give 8
    // lines.
    for (qsizetype i = 0; i < std::min(times.size(), texts.size()); ++i) {
        // One bad element drops the whole entry, so lyrics with holes are not shown and the track
        // is fetched afresh.
        if (!times[i].isDouble() || !texts[i].isString()) return {};
        LyricLine line;
        line.time = times[i].toDouble();
        line.text = texts[i].toString();
        if (i < words.size()) {
            if (!words[i].isArray()) return {};
            for (const QJsonValue word : words[i].toArray()) {
                auto timed = TimedWord::fromJson(word);
                if (!timed) return {};
                line.words.append(*timed);
            }
        }
        lines.append(line);
    }
    return {Kind::hit, Lyrics::make(std::move(lines), entry["isSynced"].toBool(), entry["source"].toString())};
}

// No lyrics are stored as "found": false with empty times and texts, because lookup() insists on
// those arrays even for a miss.
void LyricsCache::store(const std::optional<Lyrics>& lyrics, const QString& trackID) const {
    QJsonObject entry{{"found", lyrics.has_value()},
                      {"isSynced", lyrics && lyrics->isSynced},
                      {"source", lyrics ? lyrics->source : QString()}};
    QJsonArray times;
    QJsonArray texts;
    QJsonArray words;
    if (lyrics) {
        for (const auto& line : lyrics->lines) {
            times.append(line.time);
            texts.append(line.text);
            QJsonArray lineWords;
            for (const auto& word : line.words) lineWords.append(word.toJson());
            // Appended even when empty, so that index i means the same line in all three arrays.
            words.append(lineWords);
        }
        entry["words"] = words;
    }
    entry["times"] = times;
    entry["texts"] = texts;
    QString problem;
    // The file is readable and writable by its owner alone.
    if (!SafeFile::replace(path(trackID), QJsonDocument(entry).toJson(QJsonDocument::Compact), &problem,
                           S_IRUSR | S_IWUSR) &&
        m_log)
        m_log(QStringLiteral("lyrics: couldn't cache %1 (%2) — the cached file is unchanged")
                  .arg(LogText::oneLine(fileName(trackID)), LogText::oneLine(problem)));
}
