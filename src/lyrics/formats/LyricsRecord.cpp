/*
 * Turns the JSON answer of the lyrics service into records by passing every key through one typed
 * reader, which tells an absent value from one of the wrong type. The list form runs the
 * single-record form on each element in order and stops at the first that fails.
 */
#include "lyrics/formats/LyricsRecord.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// Reads one optional field; false when it has a value of another type.
template <class T>
bool read(const QJsonObject& object, const char* key, std::optional<T>& out) {
    // value() gives Undefined for a key that is not there, so a missing key and a null both
    // succeed and leave `out` untouched.
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull()) return true;
    if constexpr (std::is_same_v<T, QString>) {
        if (!value.isString()) return false;
        out = value.toString();
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!value.isBool()) return false;
        out = value.toBool();
    } else {
        // JSON has a single number type, so 180 and 180.5 both pass here, while the string "180"
        // fails.
        if (!value.isDouble()) return false;
        out = value.toDouble();
    }
    return true;
}

}  // namespace

std::optional<LyricsRecord> LyricsRecord::fromJson(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject o = value.toObject();
    LyricsRecord r;
    if (!read(o, "trackName", r.trackName) || !read(o, "artistName", r.artistName) ||
        !read(o, "duration", r.duration) || !read(o, "instrumental", r.instrumental) ||
        !read(o, "plainLyrics", r.plainLyrics) || !read(o, "syncedLyrics", r.syncedLyrics) ||
        !read(o, "hasWordSync", r.hasWordSync) || !read(o, "lyricsfile", r.lyricsfile))
        return std::nullopt;
    return r;
}

std::optional<QList<LyricsRecord>> LyricsRecord::listFromJson(const QJsonValue& value) {
    if (!value.isArray()) return std::nullopt;
    QList<LyricsRecord> result;
    for (const QJsonValue element : value.toArray()) {
        auto record = fromJson(element);
        if (!record) return std::nullopt;
        result.append(std::move(*record));
    }
    return result;
}
