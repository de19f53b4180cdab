/*
 * Turns the answers of Music's scripting objects into the program's own values. Each operation
 * gets its scripting object from app() when called and does without when there is none, so no
 * track data is kept between calls. artworkURL() rebuilds the current track's identifier, compares
 * it with the one it was given, then takes the cover through bytes() into a file named by
 * artworkFileName(). It and modes() check the permission themselves; the other operations do not.
 */
#include "media/sources/MusicSource.h"

#include "base/LogText.h"
#include "base/ScanLog.h"
#include "media/sources/PositionQuery.h"
#include "platform/Clock.h"
#include "platform/files/SafeFile.h"
#include "platform/players/PlayerScripting.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QTextBoundaryFinder>

#include <sys/stat.h>

namespace {

// The shortened form fills this limit exactly: 67 kept clusters, one dash and 12 digits make 80,
// so the three constants have to change together.
constexpr int kNameLength = 80;
constexpr int kKeptBeforeDigest = 67;
constexpr int kDigestDigits = 12;

// Marks count so that a letter followed by a separate combining accent keeps it, instead of the
// accent becoming a dash.
bool isAlphanumeric(char32_t c) { return QChar::isLetterOrNumber(c) || QChar::isMark(c); }

// Where each grapheme cluster of `text` ends.
QList<qsizetype> clusterEnds(const QString& text) {
    // Positions count UTF-16 units, as QString::left() does, so a cut at one never splits a
    // surrogate pair or parts a letter from its accent. Empty text gives an empty list.
    QList<qsizetype> ends;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    while (finder.toNextBoundary() > 0) ends.append(finder.position());
    return ends;
}

// Music's track identifier, whatever the name.
QString musicTrackID(const QString& artist, const QString& name, const QString& album) {
    // Has to be built exactly like the identifiers passed to artworkURL(), or the comparison there
    // fails and no cover comes back. Missing parts stay empty: the name "B" alone gives
    // "music:|B|".
    return QStringLiteral("music:") + artist + u'|' + name + u'|' + album;
}

}  // namespace

MusicSource::MusicSource(PlayerScripting& scripting, Clock& clock, const AutomationPermission::Services& permission,
                         QString cachesFolder)
    : m_scripting(scripting),
      m_clock(clock),
      m_automation(AutomationPermission::make(QString::fromLatin1(kBundleID), permission)),
      m_cachesFolder(std::move(cachesFolder)) {}

QString MusicSource::defaultCachesFolder() { return QDir::homePath() + QStringLiteral("/Library/Caches"); }

QString MusicSource::artworkFileName(const QString& trackID) {
    QString mapped;
    // Goes by code points, so a symbol stored as a surrogate pair becomes one dash, not two.
    // "music:A|B c|D" becomes "music-A-B-c-D"; a slash turns into a dash too, so the name stays a
    // single path segment.
    for (const uint code : trackID.toUcs4()) {
        const auto c = char32_t(code);
        if (isAlphanumeric(c))
            mapped.append(QString::fromUcs4(&c, 1));
        else
            mapped.append(u'-');
    }
    const auto ends = clusterEnds(mapped);
    if (ends.size() > kNameLength) {
        // Hashes the identifier as it was before mapping, so long names that differ only in
        // replaced characters still get different digests.
        const QByteArray digest = QCryptographicHash::hash(trackID.toUtf8(), QCryptographicHash::Sha256).toHex();
        // The list counts from zero, so entry 66 is the end of the 67th cluster; it exists because
        // there are more than 80.
        mapped = mapped.left(ends[kKeptBeforeDigest - 1]) + u'-' + QString::fromLatin1(digest.left(kDigestDigits));
    }
    return mapped + QStringLiteral(".img");
}

std::unique_ptr<MusicApplicationScripting> MusicSource::app() const { return m_scripting.music(); }

std::optional<NowPlaying> MusicSource::snapshot() const {
    const auto music = app();
    if (!music) return std::nullopt;
    const auto track = music->currentTrack();
    if (!track) return std::nullopt;
    const QString name = track->name().value_or(QString());
    const QString artist = track->artist().value_or(QString());
    const QString album = track->album().value_or(QString());
    const auto id = TrackIDs::music(artist, name, album);
    if (!id) return std::nullopt;  // no name: no track

    NowPlaying now;
    now.trackID = *id;
    now.title = name;
    now.artist = artist;
    now.album = album;
    now.duration = track->duration().value_or(0);
    const auto state = music->playerState();
    now.isPlaying = state && (*state == PlayerScripting::kPlaying || *state == 1);
    // The seconds hold for the moment in anchoredAt, so both have to come from the same query.
    const PositionQuery position =
        PositionQuery::run(m_clock, QStringLiteral("Music"), [&music] { return music->playerPosition(); });
    now.position = position.seconds;
    now.anchoredAt = position.anchoredAt;
    now.player = Player::music;
    return now;
}

std::optional<QByteArray> MusicSource::bytes(MusicArtworkScripting& artwork) const {
    // Here continue moves on to the second read, while a return ends the search, even with an
    // empty array, which artworkURL() then turns down.
    for (const auto& read : {&MusicArtworkScripting::rawData, &MusicArtworkScripting::data}) {
        auto value = (artwork.*read)();
        if (!value) continue;
        if (const auto* reference = std::get_if<ScriptingValue::Reference>(&value->content)) {
            value = reference->get ? reference->get() : std::nullopt;
            if (!value) continue;
        }
        if (const auto* data = std::get_if<QByteArray>(&value->content)) return *data;
        if (const auto* descriptor = std::get_if<ScriptingValue::Descriptor>(&value->content)) return descriptor->data;
        if (const auto* image = std::get_if<QImage>(&value->content)) {
            if (image->isNull()) continue;
            QByteArray png;
            QBuffer buffer(&png);
            if (buffer.open(QIODevice::WriteOnly) && image->save(&buffer, "PNG")) return png;
            continue;
        }
        if (const auto* other = std::get_if<ScriptingValue::Other>(&value->content))
            ScanLog::write(QStringLiteral("media: Music artwork came back as ") + LogText::oneLine(other->typeName));
        // A reference to a reference is a value of no use here either.
        else if (std::holds_alternative<ScriptingValue::Reference>(value->content))
            ScanLog::write(QStringLiteral("media: Music artwork came back as Reference"));
    }
    return std::nullopt;
}

std::optional<QUrl> MusicSource::artworkURL(const QString& trackID) const {
    if (!(m_automation->state(false) == AutomationPermission::State::granted())) return std::nullopt;
    const auto music = app();
    if (!music) return std::nullopt;
    const auto track = music->currentTrack();
    if (!track) return std::nullopt;
    const QString current = musicTrackID(track->artist().value_or(QString()), track->name().value_or(QString()),
                                         track->album().value_or(QString()));
    // Music may have moved on since the caller learned the identifier; without this check the new
    // track's cover would be stored under the old track's name.
    if (!sameText(current, trackID)) return std::nullopt;

    auto artworks = track->artworks();
    if (!artworks || artworks->empty()) return std::nullopt;
    const auto data = bytes(*artworks->front());
    if (!data || data->isEmpty()) return std::nullopt;
    if (m_cachesFolder.isEmpty()) return std::nullopt;

    const QString folder = m_cachesFolder + QStringLiteral("/Brimvale/MusicArtwork");
    QDir().mkpath(folder);  // a failure shows when the file is written
    // Written whole and then moved into place: the image cache or the palette
    // may be reading the previous cover of this track at this moment.
    const QString path = folder + u'/' + artworkFileName(trackID);
    QString problem;
    // The file is readable and writable by its owner only. The path depends on the identifier
    // alone, so a repeated call replaces the same file.
    if (!SafeFile::replace(path, *data, &problem, S_IRUSR | S_IWUSR)) {
        ScanLog::write(QStringLiteral("media: couldn't cache Music artwork — ") + problem);
        return std::nullopt;
    }
    return QUrl::fromLocalFile(path);
}

std::optional<PlayerModes::Modes> MusicSource::modes() const {
    if (!(m_automation->state(false) == AutomationPermission::State::granted())) return std::nullopt;
    const auto music = app();
    if (!music) return std::nullopt;
    PlayerModes::Modes modes;
    const auto repeat = music->songRepeat();
    // A missing answer equals neither constant and so reads as off.
    modes.repeatMode = repeat == PlayerScripting::kRepeatOne   ? PlayerModes::RepeatMode::one
                       : repeat == PlayerScripting::kRepeatAll ? PlayerModes::RepeatMode::all
                                                               : PlayerModes::RepeatMode::off;
    modes.shuffle = music->shuffleEnabled().value_or(false);
    const auto track = music->currentTrack();
    modes.favourite = track ? track->favorited().value_or(false) : false;
    modes.canRepeatOne = true;
    modes.canFavourite = true;
    return modes;
}

void MusicSource::setRepeat(PlayerModes::RepeatMode mode) const {
    const auto music = app();
    if (!music) return;
    switch (mode) {
    case PlayerModes::RepeatMode::off: music->setSongRepeat(PlayerScripting::kRepeatOff); break;
    case PlayerModes::RepeatMode::all: music->setSongRepeat(PlayerScripting::kRepeatAll); break;
    case PlayerModes::RepeatMode::one: music->setSongRepeat(PlayerScripting::kRepeatOne); break;
    }
}

// Logs the time as asked, before looking for Music, so a request shows up even when Music is not
// running. seek(-5) logs -5 but sends 0; NaN also fails the comparison and sends 0.
void MusicSource::seek(double seconds) const {
    ScanLog::write(QStringLiteral("media: Music seek to %1s").arg(LogText::number(seconds)));
    if (const auto music = app()) music->setPlayerPosition(seconds > 0 ? seconds : 0);
}
