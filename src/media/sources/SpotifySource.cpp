/*
 * Asks Spotify for one property at a time through a scripting object that each operation fetches
 * anew. The reads give up with none when the object, the track or its identifier is missing, while
 * lesser properties fall back to a default. The playback position goes through PositionQuery, so a
 * snapshot also carries the moment at which its position held.
 */
#include "media/sources/SpotifySource.h"

#include "base/LogText.h"
#include "base/ScanLog.h"
#include "media/sources/PositionQuery.h"
#include "platform/Clock.h"
#include "platform/players/PlayerScripting.h"

SpotifySource::SpotifySource(PlayerScripting& scripting, Clock& clock, const AutomationPermission::Services& permission)
    : m_scripting(scripting),
      m_clock(clock),
      m_automation(AutomationPermission::make(QString::fromLatin1(kBundleID), permission)) {}

std::unique_ptr<SpotifyApplicationScripting> SpotifySource::app() const { return m_scripting.spotify(); }

std::optional<NowPlaying> SpotifySource::snapshot() const {
    const auto spotify = app();
    if (!spotify) return std::nullopt;
    const auto track = spotify->currentTrack();
    if (!track) return std::nullopt;
    const auto id = track->id();
    if (!id) return std::nullopt;

    NowPlaying now;
    now.trackID = TrackIDs::spotify(*id);
    // Spotify reports the length in milliseconds: 215000 becomes 215.0 s, and no answer becomes 0.
    now.duration = double(track->duration().value_or(0)) / 1000.0;
    now.title = track->name().value_or(QString());
    now.artist = track->artist().value_or(QString());
    now.album = track->album().value_or(QString());
    const auto state = spotify->playerState();
    now.isPlaying = state && (*state == PlayerScripting::kPlaying || *state == 1);
    // Timed by itself, so that the waits for the title, artist and state above do not shift the
    // half-way point.
    const PositionQuery position =
        PositionQuery::run(m_clock, QStringLiteral("Spotify"), [&spotify] { return spotify->playerPosition(); });
    now.position = position.seconds;
    now.anchoredAt = position.anchoredAt;
    now.player = Player::spotify;
    return now;
}

std::optional<QUrl> SpotifySource::artworkURL(const QString& trackID) const {
    // Checked before Spotify is asked anything, so a permission that is not granted ends here
    // without a prompt.
    if (!(m_automation->state(false) == AutomationPermission::State::granted())) return std::nullopt;
    const auto spotify = app();
    if (!spotify) return std::nullopt;
    const auto track = spotify->currentTrack();
    if (!track) return std::nullopt;
    // The cover of another track is never handed out.
    const auto id = track->id();
    if (!id || !sameText(*id, trackID)) return std::nullopt;
    const auto text = track->artworkUrl();
    if (!text || text->isEmpty()) return std::nullopt;
    // Strict parsing rejects an address with malformed characters instead of repairing it.
    const QUrl url(*text, QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    return url;
}

std::optional<PlayerModes::Modes> SpotifySource::modes() const {
    if (!(m_automation->state(false) == AutomationPermission::State::granted())) return std::nullopt;
    const auto spotify = app();
    if (!spotify) return std::nullopt;
    PlayerModes::Modes modes;
    modes.shuffle = spotify->shuffling().value_or(false);
    modes.repeatMode =
        spotify->repeating().value_or(false) ? PlayerModes::RepeatMode::all : PlayerModes::RepeatMode::off;
    modes.canRepeatOne = false;
    modes.favourite = false;
    modes.canFavourite = false;
    return modes;
}

void SpotifySource::seek(double seconds) const {
    ScanLog::write(QStringLiteral("media: seek to %1s").arg(LogText::number(seconds)));
    // The comparison also turns NaN into 0, since NaN is not above 0. The log line above keeps the
    // value as requested and is written even when Spotify does not run.
    if (const auto spotify = app()) spotify->setPlayerPosition(seconds > 0 ? seconds : 0);
}
