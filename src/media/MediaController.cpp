#include "media/MediaController.h"

#include "base/LogText.h"
#include "base/ScanLog.h"
#include "media/ActivePlayer.h"
#include "media/PlayerModes.h"
#include "media/sources/BrowserSource.h"
#include "media/sources/MusicSource.h"
#include "media/sources/Players.h"
#include "media/sources/SpotifySource.h"
#include "model/IslandModel.h"
#include "model/media/CoverFlip.h"
#include "platform/workspace/RunningApplications.h"

#include <QPointer>
#include <QVariant>

#include <cmath>

namespace {

using Granted = AutomationPermission::State;

// A text entry of a notice; a value of another type counts as missing.
std::optional<QString> text(const QVariantMap& info, const char* key) {
    const auto it = info.find(QString::fromLatin1(key));
    if (it == info.end() || it->typeId() != QMetaType::QString) return std::nullopt;
    return it->toString();
}

std::optional<double> number(const QVariantMap& info, const char* key) {
    const auto it = info.find(QString::fromLatin1(key));
    if (it == info.end()) return std::nullopt;
    switch (it->typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: return it->toDouble();
    default: return std::nullopt;
    }
}

// A fresh reading of the followed player. Blocks on the player: background only.
std::optional<NowPlaying> snapshotOf(const MediaController::Services& s) {
    switch (s.player.current()) {
    case Player::spotify: return s.spotify.snapshot();
    case Player::music: return s.music.snapshot();
    case Player::browser: return s.browsers.snapshot();
    }
    return std::nullopt;
}

// The followed player's permission, never with a prompt.
bool granted(const MediaController::Services& s) {
    return s.player.permission(s.player.current(), false) == Granted::granted();
}

// A snapshot of the followed player, when one runs and may be asked.
// Blocks on the player: background only.
std::optional<NowPlaying> readingOf(const MediaController::Services& s) {
    if (!s.player.isRunning() || !granted(s)) return std::nullopt;
    return snapshotOf(s);
}

QString logged(const QString& s) { return LogText::oneLine(s); }

}  // namespace

MediaController::MediaController(IslandModel& model, const Services& services, Hooks hooks, QObject* parent)
    : QObject(parent), m_model(model), m_services(services), m_hooks(std::move(hooks)) {
    const QPointer<MediaController> self(this);
    if (m_hooks.watchNetwork)
        m_hooks.watchNetwork([self] {
            if (self) self->refetchForCurrentTrack();
        });
    m_services.notifications.observe(QString::fromLatin1(kSpotifyNotice), this,
                                     [this](const DistributedNotifications::UserInfo& info) { handle(info); });
    m_services.notifications.observe(QString::fromLatin1(kMusicNotice), this,
                                     [this](const DistributedNotifications::UserInfo& info) { handleMusic(info); });
    connect(&m_services.running, &RunningApplications::applicationTerminated, this,
            [this](const QString& bundleID) { applicationTerminated(bundleID); });
    const Services s = m_services;
    m_services.player.watchCommands({[self] {
                                         if (self) self->commandIssued();
                                     },
                                     // In the command's task, off the main thread.
                                     [self, s] {
                                         s.clock.onMain([self, reading = readingOf(s)] {
                                             if (self) self->commandReached(reading);
                                         });
                                     }});
    launchSnapshot();
    schedulePass();
}

MediaController::~MediaController() {
    m_services.player.watchCommands({});
    m_reconcile.cancel();
    m_commandTimer.cancel();
}

TrackLyrics* MediaController::lyrics() {
    if (!m_lyrics && m_hooks.makeLyrics) m_lyrics = m_hooks.makeLyrics();
    return m_lyrics.get();
}

// Asks permission first, as the loop does: a snapshot without it would put a
// consent prompt in front of the user at every start.
void MediaController::launchSnapshot() {
    const Services s = m_services;
    const QPointer<MediaController> self(this);
    s.clock.inBackground([s, self] {
        if (!s.player.isRunning() || !granted(s)) return;
        auto snapshot = snapshotOf(s);
        if (!snapshot) return;
        s.clock.onMain([self, track = *snapshot] {
            if (self) self->apply(track);
        });
    });
}

void MediaController::handle(const DistributedNotifications::UserInfo& given) {
    if (!given) return;
    const QVariantMap& info = *given;
    const auto trackID = text(info, "Track ID");
    const auto state = text(info, "Player State");
    if (!trackID || !state) return;
    ActivePlayer& player = m_services.player;
    const bool playing = *state == QLatin1String("Playing");
    if (playing)
        player.sawPlaying(Player::spotify);
    else if (player.current() != Player::spotify)
        return;  // a pause or stop of a player not followed
    if (*state == QLatin1String("Stopped")) return clear();

    const auto shown = m_model.nowPlaying();
    const QString name = text(info, "Name").value_or(QString());
    const auto position = number(info, "Playback Position");
    if (name.isEmpty()) {
        // Only the state and position of the track shown.
        if (!shown || shown->trackID != *trackID) return;
        NowPlaying updated = *shown;
        updated.isPlaying = playing;
        if (position) updated.position = *position;
        updated.anchoredAt = m_services.clock.now();
        m_model.setNowPlaying(updated);
        return;
    }
    NowPlaying track;
    track.trackID = *trackID;
    track.title = name;
    track.artist = text(info, "Artist").value_or(QString());
    track.album = text(info, "Album").value_or(QString());
    track.duration = number(info, "Duration").value_or(0) / 1000.0;
    track.isPlaying = playing;
    track.position = position.value_or(0);
    track.anchoredAt = m_services.clock.now();
    track.artworkURL = artwork().known(*trackID);
    track.player = Player::spotify;
    if (!track.artworkURL && shown && shown->trackID == *trackID) track.artworkURL = shown->artworkURL;
    if (trackID->startsWith(QLatin1String("spotify:media:"))) {
        // Such tracks have no cover of their own to look up: the shown one stays.
        if (!track.artworkURL) track.artworkURL = shown ? shown->artworkURL : std::nullopt;
        return apply(track);
    }
    apply(track);
    if (!artwork().known(*trackID)) artwork().fetch(*trackID, Player::spotify);
}

void MediaController::handleMusic(const DistributedNotifications::UserInfo& given) {
    if (!given) return;
    const QVariantMap& info = *given;
    const auto state = text(info, "Player State");
    if (!state) return;
    ActivePlayer& player = m_services.player;
    const bool playing = *state == QLatin1String("Playing");
    if (playing)
        player.sawPlaying(Player::music);
    else if (player.current() != Player::music)
        return;
    if (*state == QLatin1String("Stopped")) return clear();
    const QString name = text(info, "Name").value_or(QString());
    if (name.isEmpty()) return;

    MediaArtwork& coverWork = artwork();
    NowPlaying track;
    track.title = name;
    track.artist = text(info, "Artist").value_or(QString());
    track.album = text(info, "Album").value_or(QString());
    track.trackID = "music:" + track.artist + "|" + name + "|" + track.album;
    track.duration = number(info, "Total Time").value_or(0) / 1000.0;
    track.isPlaying = playing;
    track.position = 0;
    track.anchoredAt = m_services.clock.now();
    track.artworkURL = coverWork.known(track.trackID);
    track.player = Player::music;
    // Music's notice carries no position: the same track goes on from where it
    // is shown; a new one starts at 0 until the start check brings the truth.
    const auto shown = m_model.nowPlaying();
    if (shown && shown->trackID == track.trackID) {
        track.position = shown->livePosition(track.anchoredAt);
        if (!track.artworkURL) track.artworkURL = shown->artworkURL;
    }
    apply(track);
    if (!coverWork.known(track.trackID)) coverWork.fetch(track.trackID, Player::music);
}

void MediaController::applicationTerminated(const QString& bundleID) {
    // A quitting browser counts like a quitting player: otherwise its last
    // track would stay "playing" for good.
    const bool isBrowser = std::any_of(BrowserSource::browsers().begin(), BrowserSource::browsers().end(),
                                       [&](const BrowserSource::Browser& b) { return b.bundleID == bundleID; });
    if (bundleID != QLatin1String(SpotifySource::kBundleID) && bundleID != QLatin1String(MusicSource::kBundleID) &&
        !isBrowser)
        return;
    m_services.player.forget(bundleID);
    if (!m_services.player.isRunning()) clear();
}

void MediaController::apply(const NowPlaying& given) {
    const auto shown = m_model.nowPlaying();
    const bool same = shown && shown->trackID == given.trackID;
    NowPlaying track = given;
    // A snapshot without a cover never wipes the cover shown.
    if (same && !track.artworkURL) track.artworkURL = shown->artworkURL;
    if (!same || shown->isPlaying != track.isPlaying)
        ScanLog::write(QStringLiteral("media: ") + (track.isPlaying ? "playing" : "paused") + " " +
                       logged(track.artist) + " — " + logged(track.title));
    const std::optional<QUrl> outgoing = shown ? shown->artworkURL : std::nullopt;
    const std::optional<QString> before = shown ? std::optional(shown->trackID) : std::nullopt;
    m_model.setNowPlaying(track);
    if (same) return;

    const int direction = moveInHistory(track.trackID, before);
    CoverFlip& covers = m_services.covers;
    const QDateTime now = m_services.clock.now();
    // A skip announced just before stands; anything older gives way to the history.
    if (!covers.expected || covers.expected->at.msecsTo(now) >= kExpectationFor * 1000)
        covers.expected = CoverFlip::Expectation{direction, now};
    if (!m_startCheck) startCheck();
    PlayerModes& modes = m_services.modes;
    modes.currentSpotifyTrackID =
        track.player == Player::spotify ? std::optional<QString>(track.trackID) : std::nullopt;
    modes.refresh();
    covers.begin(outgoing);
    if (TrackLyrics* lyrics = this->lyrics())
        lyrics->load(track);
    else
        m_model.setLyrics(std::nullopt);
    m_model.setPalette(std::nullopt);
    MediaArtwork& coverWork = artwork();
    if (!track.artworkURL) {
        // Spotify's non-song media have no cover of their own to look up.
        if (!track.trackID.startsWith(QLatin1String("spotify:media:"))) coverWork.fetch(track.trackID, track.player);
    } else
        coverWork.show(track, m_model.isLocked());
}

int MediaController::moveInHistory(const QString& id, const std::optional<QString>& shownBefore) {
    if (m_history.isEmpty() && shownBefore) {
        m_history = {*shownBefore};
        m_place = 0;
    }
    int direction = 1;
    if (m_place > 0 && m_history[m_place - 1] == id) {
        --m_place;
        direction = -1;
    } else if (m_place + 1 < m_history.size() && m_history[m_place + 1] == id) {
        ++m_place;
    } else {
        // New to the history: the forward path after the shown track is
        // forgotten, and only the last entries before it are kept.
        QStringList kept = m_history.mid(0, m_place + 1);
        if (kept.size() > kHistoryKept) kept = kept.mid(kept.size() - kHistoryKept);
        kept.append(id);
        m_history = kept;
        m_place = int(m_history.size()) - 1;
    }
    return direction;
}

void MediaController::clear() {
    if (m_model.nowPlaying()) ScanLog::write(QStringLiteral("media: cleared"));
    if (TrackLyrics* lyrics = this->lyrics()) lyrics->cancelInFlight();
    m_model.setLyrics(std::nullopt);
    m_model.setNowPlaying(std::nullopt);
    m_model.setPalette(std::nullopt);
    m_emptyBrowserPasses = 0;
}

void MediaController::refetchForCurrentTrack() {
    const auto shown = m_model.nowPlaying();
    if (!shown) return ScanLog::write(QStringLiteral("network: back, nothing playing to refetch for"));
    ScanLog::write(QStringLiteral("network: refetching for ") + logged(shown->title) + " — lyrics " +
                   (m_model.lyrics() ? "present" : "missing") + ", artwork URL " +
                   (shown->artworkURL ? "known" : "none"));
    if (!m_model.lyrics())
        if (TrackLyrics* lyrics = this->lyrics()) lyrics->load(*shown);
    artwork().refetch(*shown);
}

// One pass 2 s after the previous one ended: a single timer, re-armed by the
// pass, so a slow player never makes passes pile up. Paced from outside, the
// next pass waits for the next pace() instead.
void MediaController::schedulePass() {
    m_passing = false;
    if (m_paced) return;
    const QPointer<MediaController> self(this);
    m_reconcile = m_services.clock.after(kPeriod, [self] {
        if (self) self->runPass();
    });
}

void MediaController::pace() {
    if (!m_paced) {
        m_paced = true;
        m_reconcile.cancel();
    }
    if (!m_passing) runPass();
}

void MediaController::runPass() {
    m_passing = true;
    const QPointer<MediaController> self(this);
    const Services s = m_services;
    // With no player running, a pass only looks at the running
    // applications: done right here, it wakes no other thread.
    if (!s.player.isRunning()) return passEnded(std::nullopt, false);
    // The rest of the pass runs off the main thread; the main thread is
    // visited only to read the model and to correct it.
    s.clock.inBackground([self, s] {
        const auto rest = [self, s] {
            if (!s.player.isRunning() || !granted(s)) {
                s.clock.onMain([self] {
                    if (self) self->passEnded(std::nullopt, false);
                });
                return;
            }
            const bool browser = s.player.current() == Player::browser;
            auto snapshot = snapshotOf(s);
            s.clock.onMain([self, snapshot, browser] {
                if (self) self->passEnded(snapshot, browser);
            });
        };
        if (s.player.current() == Player::browser || !s.browsers.isRunning()) return rest();
        s.clock.onMain([self, s, rest] {
            if (!self) return;
            // A playing Spotify or Music track is never probed against.
            const auto shown = self->m_model.nowPlaying();
            const bool probe = !shown || !shown->isPlaying || shown->player == Player::browser;
            s.clock.inBackground([s, rest, probe] {
                if (probe) {
                    const auto found = s.browsers.snapshot();
                    if (found && found->isPlaying) s.player.sawPlaying(Player::browser);
                }
                rest();
            });
        });
    });
}

void MediaController::passEnded(const std::optional<NowPlaying>& snapshot, bool browserFollowed) {
    // The reading may predate a command whose effect is still awaited.
    if (m_command) return schedulePass();
    if (snapshot) {
        m_emptyBrowserPasses = 0;
        correctDrift(*snapshot);
    } else if (browserFollowed) {
        // A closed tab announces nothing: a browser track that no snapshot
        // finds any more goes after a few passes.
        const auto shown = m_model.nowPlaying();
        if (shown && shown->player == Player::browser && ++m_emptyBrowserPasses >= kEmptyPassesToClear) clear();
    }
    schedulePass();
}

void MediaController::startCheck() {
    m_startCheck = true;
    const QPointer<MediaController> self(this);
    const Services s = m_services;
    s.clock.inBackground([self, s] {
        s.clock.onMain([self, snapshot = readingOf(s)] {
            if (!self) return;
            if (snapshot) self->reportStart(*snapshot);
            self->m_startCheck = false;
        });
    });
}

void MediaController::reportStart(const NowPlaying& snapshot) {
    const auto shown = m_model.nowPlaying();
    if (shown && shown->trackID == snapshot.trackID) {
        const double showing = shown->livePosition(snapshot.anchoredAt);
        ScanLog::write(QStringLiteral("media: %1 started at %2s, really %3s (out by %4s)")
                           .arg(m_services.player.name(snapshot.player), LogText::number(showing),
                                LogText::number(snapshot.position), LogText::number(showing - snapshot.position)));
    }
    correctDrift(snapshot);
}

void MediaController::correctDrift(const NowPlaying& snapshot) {
    const auto shown = m_model.nowPlaying();
    if (!shown) return apply(snapshot);
    if (shown->trackID != snapshot.trackID || shown->isPlaying != snapshot.isPlaying) {
        ScanLog::write(QStringLiteral("media: corrected drift — showing ") + logged(shown->title) + ", " +
                       m_services.player.name(snapshot.player) + " has " + logged(snapshot.title));
        return apply(snapshot);
    }
    if (m_model.scrubbing()) return;
    const auto difference = offBy(*shown, snapshot);
    if (!difference) {
        m_resyncedTo.reset();
        return;
    }
    // A player that says it plays but stays at one position is put back at
    // every pass: one episode, logged once, until the player moves again.
    const bool stillStuck = m_resyncedTo && m_resyncedTo->first == snapshot.trackID &&
                            std::abs(m_resyncedTo->second - snapshot.position) <= kResyncAbove;
    if (*difference > kLogAbove && !stillStuck)
        ScanLog::write(QStringLiteral("media: position off by %1s — resynced").arg(LogText::number(*difference)));
    m_resyncedTo = std::pair(snapshot.trackID, snapshot.position);
    NowPlaying corrected = *shown;
    corrected.position = snapshot.position;
    corrected.anchoredAt = snapshot.anchoredAt;
    m_model.setNowPlaying(corrected);
}

std::optional<double> MediaController::offBy(const NowPlaying& shown, const NowPlaying& reading) {
    const double difference = std::abs(shown.livePosition(reading.anchoredAt) - reading.position);
    // A browser whose player gives its position in whole seconds is up to a
    // second behind the moving position at any reading; that much is no drift.
    const bool wholeSeconds = reading.player == Player::browser && std::trunc(reading.position) == reading.position;
    if (difference <= kResyncAbove + (wholeSeconds ? kWholeSecondSlack : 0)) return std::nullopt;
    return difference;
}

// Sent from the island: until it reached the player, what is shown now is
// what it changes. A command that never gets there (the player quit, the
// permission refused) stops the waiting after a while.
void MediaController::commandIssued() {
    if (!m_command) m_command = Command{m_model.nowPlaying()};
    m_commandTimer.cancel();
    const QPointer<MediaController> self(this);
    m_commandTimer = m_services.clock.after(kCommandReachesIn, [self] {
        if (self) self->m_command.reset();
    });
}

// Each command that reached the player starts a chain of readings of its
// own; an earlier chain stops. A command sent some other way (the lock
// screen's) compares with what is shown as it arrives.
void MediaController::commandReached(const std::optional<NowPlaying>& reading) {
    if (!m_command) m_command = Command{m_model.nowPlaying()};
    m_command->readsLeft = kCommandReads - 1;
    m_command->generation = ++m_commandReadings;
    m_commandTimer.cancel();
    commandRead(reading, m_command->generation);
}

// A reading that still agrees with what was shown before the command came
// too early: the player has not acted on it yet.
void MediaController::commandRead(const std::optional<NowPlaying>& reading, quint64 generation) {
    if (!m_command || m_command->generation != generation) return;
    const auto& before = m_command->before;
    const bool changed = reading && (!before || before->trackID != reading->trackID ||
                                     before->isPlaying != reading->isPlaying || offBy(*before, *reading).has_value());
    if (changed || m_command->readsLeft <= 0) {
        m_command.reset();
        m_commandTimer.cancel();
        if (changed) showEffect(*reading);
        return;
    }
    --m_command->readsLeft;
    const QPointer<MediaController> self(this);
    m_commandTimer = m_services.clock.after(kCommandReadEvery, [self, generation] {
        if (self) self->readForCommand(generation);
    });
}

void MediaController::readForCommand(quint64 generation) {
    const QPointer<MediaController> self(this);
    const Services s = m_services;
    s.clock.inBackground([self, s, generation] {
        s.clock.onMain([self, reading = readingOf(s), generation] {
            if (self) self->commandRead(reading, generation);
        });
    });
}

// The user moved the player: another track or play state is published as
// any is, a new position of the same track without a word of drift.
void MediaController::showEffect(const NowPlaying& reading) {
    const auto shown = m_model.nowPlaying();
    if (!shown || shown->trackID != reading.trackID || shown->isPlaying != reading.isPlaying) return apply(reading);
    if (m_model.scrubbing()) return;
    m_resyncedTo.reset();
    NowPlaying moved = *shown;
    moved.position = reading.position;
    moved.anchoredAt = reading.anchoredAt;
    m_model.setNowPlaying(moved);
}
