/*
 * Turns metadata as D-Bus delivers it into bounded Qt values and fills a track from them. plain
 * works by recursion, unwrapping variants and walking maps until it reaches texts and lists, which
 * pass through bounded and boundedList. from then picks its keys out of the converted map, and
 * spotifyID is a separate rewrite of the id's text.
 */
#include "platform/desktop/players/MprisTrack.h"

#include "platform/BoundedText.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QStringList>

#include <algorithm>

QString MprisTrack::bounded(QString text) { return BoundedText::player(std::move(text)); }

namespace {

QStringList boundedList(const QStringList& list) {
    QStringList kept;
    kept.reserve(std::min(list.size(), MprisTrack::kMostItems));
    for (qsizetype i = 0; i < list.size() && i < MprisTrack::kMostItems; ++i)
        kept.append(MprisTrack::bounded(list.at(i)));
    return kept;
}

}  // namespace

QVariant MprisTrack::plain(const QVariant& value) {
    if (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        return plain(value.value<QDBusVariant>().variant());
    if (value.userType() == qMetaTypeId<QDBusObjectPath>()) return bounded(value.value<QDBusObjectPath>().path());
    if (value.userType() == QMetaType::QString) return bounded(value.toString());
    if (value.userType() == QMetaType::QStringList) return boundedList(value.toStringList());
    // A container Qt has not demarshalled arrives as a QDBusArgument; its current type decides
    // what it can be extracted into.
    if (value.userType() == qMetaTypeId<QDBusArgument>()) {
        const auto argument = value.value<QDBusArgument>();
        switch (argument.currentType()) {
        case QDBusArgument::MapType: {
            QVariantMap map;
            argument >> map;
            for (auto it = map.begin(); it != map.end(); ++it) it.value() = plain(it.value());
            return map;
        }
        case QDBusArgument::ArrayType: {
            QStringList list;
            argument >> list;
            return boundedList(list);
        }
        // A structure or other shape becomes an invalid QVariant, which later reads as empty text
        // or 0.
        default: return {};
        }
    }
    // Maps that are already Qt values are walked too, since their entries may still hold D-Bus
    // types or long texts.
    if (value.userType() == QMetaType::QVariantMap) {
        QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) it.value() = plain(it.value());
        return map;
    }
    // Types not handled above, numbers and booleans among them, pass through unchanged.
    return value;
}

MprisTrack MprisTrack::from(const QVariant& metadata) {
    const QVariantMap map = plain(metadata).toMap();
    const auto text = [&map](const char* key) { return plain(map.value(QLatin1StringView(key))).toString(); };
    MprisTrack track;
    track.trackID = text("mpris:trackid");
    track.title = text("xesam:title");
    const QVariant artist = plain(map.value(QStringLiteral("xesam:artist")));
    // Some players send one text instead of a list, so both are accepted. The joined names are
    // bounded once more, as eight names at the limit would exceed it together.
    track.artist =
        bounded(artist.userType() == QMetaType::QStringList ? artist.toStringList().join(QStringLiteral(", "))
                                                            : artist.toString());
    track.album = text("xesam:album");
    track.lengthMicros = plain(map.value(QStringLiteral("mpris:length"))).toLongLong();
    track.artUrl = text("mpris:artUrl");
    track.url = text("xesam:url");
    return track;
}

QString MprisTrack::spotifyID(const QString& trackID) {
    static const QString prefix = QStringLiteral("/com/spotify/");
    if (!trackID.startsWith(prefix)) return trackID;
    // For "/com/spotify/track/abc" the prefix is cut off, "track/abc" becomes "track:abc", and the
    // result is "spotify:track:abc".
    return QStringLiteral("spotify:") + trackID.mid(prefix.size()).replace(u'/', u':');
}
