/*
 * Turns values as D-Bus delivers them into plain Qt values, and builds a track from a player's
 * metadata with them. from() flattens the whole map first and then picks out its fields, so a
 * missing entry ends as empty text or a zero length rather than an error.
 */
#include "platform/desktop/MprisTrack.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QStringList>

// Calls itself until no wrapper is left: a variant holding a variant holding a bool comes out as
// the bool. Values of other types pass through unchanged.
QVariant MprisTrack::plain(const QVariant& value) {
    if (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        return plain(value.value<QDBusVariant>().variant());
    if (value.userType() == qMetaTypeId<QDBusObjectPath>()) return value.value<QDBusObjectPath>().path();
    if (value.userType() == qMetaTypeId<QDBusArgument>()) {
        const auto argument = value.value<QDBusArgument>();
        switch (argument.currentType()) {
        case QDBusArgument::MapType: {
            QVariantMap map;
            argument >> map;
            // Each entry of a D-Bus property map may be wrapped in its own right, so the values
            // are flattened too.
            for (auto it = map.begin(); it != map.end(); ++it) it.value() = plain(it.value());
            return map;
        }
        case QDBusArgument::ArrayType: {
            QStringList list;
            argument >> list;
            return list;
        }
        // Any other D-Bus structure becomes an invalid QVariant, which reads as empty, zero or
        // false.
        default: return {};
        }
    }
    if (value.userType() == QMetaType::QVariantMap) {
        QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) it.value() = plain(it.value());
        return map;
    }
    return value;
}

MprisTrack MprisTrack::from(const QVariant& metadata) {
    const QVariantMap map = plain(metadata).toMap();
    const auto text = [&map](const char* key) { return plain(map.value(QLatin1StringView(key))).toString(); };
    MprisTrack track;
    track.trackID = text("mpris:trackid");
    track.title = text("xesam:title");
    const QVariant artist = plain(map.value(QStringLiteral("xesam:artist")));
    // Artists normally come as a list, so "A" and "B" become "A, B"; a player that sends a single
    // string is accepted as well.
    track.artist = artist.userType() == QMetaType::QStringList ? artist.toStringList().join(QStringLiteral(", "))
                                                               : artist.toString();
    track.album = text("xesam:album");
    track.lengthMicros = plain(map.value(QStringLiteral("mpris:length"))).toLongLong();
    track.artUrl = text("mpris:artUrl");
    track.url = text("xesam:url");
    return track;
}

// Rewrites an object path as a URI: "/com/spotify/track/abc" loses its prefix, and the remaining
// slash becomes a colon, giving "spotify:track:abc". IDs without the prefix are returned
// untouched.
QString MprisTrack::spotifyID(const QString& trackID) {
    static const QString prefix = QStringLiteral("/com/spotify/");
    if (!trackID.startsWith(prefix)) return trackID;
    return QStringLiteral("spotify:") + trackID.mid(prefix.size()).replace(u'/', u':');
}
