/*
 * Answers Spotify scripting requests by reading, setting and calling its MPRIS player through
 * MprisPlayers. Nothing is cached: each getter asks the player anew through read() and waits for
 * the reply, so two getters in a row may describe different moments. No answer gives nullopt, null
 * or false, which keeps it apart from a real value such as position 0. Times are converted between
 * microseconds and seconds, and volume between the player's 0 to 1 and the caller's 0 to 100.
 */
#include "platform/desktop/players/MprisSpotifyScripting.h"

#include "platform/desktop/players/MprisPlayers.h"
#include "platform/desktop/players/MprisSpotifyTrack.h"
#include "platform/desktop/players/MprisTrack.h"
#include "platform/players/PlayerScripting.h"

#include <QDBusObjectPath>

#include <algorithm>
#include <cmath>

namespace {
const QString kSpotifyName = QString::fromLatin1(MprisPlayers::kSpotify);
}  // namespace

MprisSpotifyScripting::MprisSpotifyScripting(const MprisPlayers& players) : m_players(players) {}

std::optional<QVariant> MprisSpotifyScripting::read(const char* name) const {
    return m_players.property(kSpotifyName, QString::fromLatin1(name));
}

bool MprisSpotifyScripting::call(const char* method, const QVariantList& arguments) const {
    return m_players.call(kSpotifyName, QString::fromLatin1(method), arguments);
}

// Null means the player did not answer; a reply with empty metadata still gives a track object.
std::unique_ptr<SpotifyTrackScripting> MprisSpotifyScripting::currentTrack() {
    // Read once: the track answers every field from this one map.
    const auto metadata = read("Metadata");
    if (!metadata) return nullptr;
    return std::make_unique<MprisSpotifyTrack>(metadata->toMap());
}

std::optional<double> MprisSpotifyScripting::playerPosition() {
    const auto micros = read("Position");
    if (!micros) return std::nullopt;
    return double(micros->toLongLong()) / 1e6;
}

bool MprisSpotifyScripting::setPlayerPosition(double seconds) {
    // SetPosition names the track it means, so a jump meant for the last
    // track never moves the next one.
    const auto metadata = read("Metadata");
    if (!metadata) return false;
    const QString trackID = MprisTrack::from(*metadata).trackID;
    // An empty ID is no valid object path, and llround() has no defined result for NaN or
    // infinity, so both are refused. A negative time becomes 0 below, and 12.25 seconds is sent as
    // 12250000.
    if (trackID.isEmpty() || !std::isfinite(seconds)) return false;
    return call("SetPosition",
                {QVariant::fromValue(QDBusObjectPath(trackID)), qlonglong(std::llround(std::max(0.0, seconds) * 1e6))});
}

// An unfamiliar status counts as stopped; only a missing answer gives none.
std::optional<quint32> MprisSpotifyScripting::playerState() {
    const auto status = read("PlaybackStatus");
    if (!status) return std::nullopt;
    const QString text = status->toString();
    if (text == QLatin1StringView("Playing")) return PlayerScripting::kPlaying;
    if (text == QLatin1StringView("Paused")) return PlayerScripting::kPaused;
    return PlayerScripting::kStopped;
}

// For these five, true means that the player answered the call, not that playback has changed.
bool MprisSpotifyScripting::play() { return call("Play"); }
bool MprisSpotifyScripting::pause() { return call("Pause"); }
bool MprisSpotifyScripting::playpause() { return call("PlayPause"); }
bool MprisSpotifyScripting::nextTrack() { return call("Next"); }
bool MprisSpotifyScripting::previousTrack() { return call("Previous"); }

std::optional<bool> MprisSpotifyScripting::shuffling() {
    const auto shuffle = read("Shuffle");
    return shuffle ? std::optional(shuffle->toBool()) : std::nullopt;
}

bool MprisSpotifyScripting::setShuffling(bool shuffling) {
    return m_players.setProperty(kSpotifyName, QStringLiteral("Shuffle"), shuffling);
}

std::optional<bool> MprisSpotifyScripting::repeating() {
    const auto loop = read("LoopStatus");
    if (!loop) return std::nullopt;
    // MPRIS can loop one track or the whole list, and both count as repeating; setRepeating() asks
    // for the list.
    return loop->toString() != QLatin1StringView("None");
}

bool MprisSpotifyScripting::setRepeating(bool repeating) {
    return m_players.setProperty(kSpotifyName, QStringLiteral("LoopStatus"),
                                 repeating ? QStringLiteral("Playlist") : QStringLiteral("None"));
}

std::optional<int> MprisSpotifyScripting::soundVolume() {
    const auto volume = read("Volume");
    if (!volume) return std::nullopt;
    const double level = volume->toDouble();
    // Tested before the rounding, because clamp() lets NaN through and lround() has no defined
    // result for it. A level of 0.456 gives 46, and 1.3 is held to 100.
    if (!std::isfinite(level)) return std::nullopt;
    return int(std::lround(std::clamp(level, 0.0, 1.0) * 100));
}

bool MprisSpotifyScripting::setSoundVolume(int level) {
    // The divisor is a double on purpose: 35 becomes 0.35, where whole-number division would turn
    // every level below 100 into 0.
    return m_players.setProperty(kSpotifyName, QStringLiteral("Volume"), std::clamp(level, 0, 100) / 100.0);
}
