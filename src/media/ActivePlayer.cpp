/*
 * Picks the media player to follow and carries the user's transport, seek and volume commands to
 * it. A command from send() or sendSeek() first tells the watch through issued(), then passes to
 * control(), which checks in a background task that the player runs and may be automated. The
 * action then calls a method such as playPause(), which asks current() again for its target and
 * ends with reached(). The last playing player and the watch are shared between threads under
 * m_lock, and the watch's callbacks are called after it is released.
 */
#include "media/ActivePlayer.h"

#include "base/ScanLog.h"
#include "media/sources/BrowserSource.h"
#include "media/sources/MusicSource.h"
#include "media/sources/Players.h"
#include "media/sources/SpotifySource.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/players/MusicApplicationScripting.h"
#include "platform/players/SpotifyApplicationScripting.h"
#include "platform/workspace/RunningApplications.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

ActivePlayer::ActivePlayer(const Services& services) : m_services(services) {}

Player ActivePlayer::current() const {
    std::optional<Player> last;
    {
        std::lock_guard lock(m_lock);
        last = m_lastPlaying;
    }
    // From here on the choice works on the copy, so the lock is not held while the players are
    // asked whether they run.
    auto& running = m_services.running;
    if (last && Players::isRunning(*last, running, m_services.browsers)) return *last;
    if (Players::isRunning(Player::spotify, running, m_services.browsers)) return Player::spotify;
    if (Players::isRunning(Player::music, running, m_services.browsers)) return Player::music;
    // Nothing runs, yet a player is still named: a caller that needs a running one must check for
    // itself, as control() does.
    return Player::spotify;
}

void ActivePlayer::sawPlaying(Player player) {
    std::optional<Player> before;
    {
        std::lock_guard lock(m_lock);
        // Reading the old value and storing the new one is a single step under the lock, so when
        // two threads report the same new player, one of them logs it.
        before = std::exchange(m_lastPlaying, player);
    }
    if (before == player) return;
    ScanLog::write(QStringLiteral("media: following ") + name(player));
}

void ActivePlayer::forget(const QString& bundleID) {
    // The browser's identifier is read under this lock: this lock first, then
    // the browser source's, never the other way round.
    std::lock_guard lock(m_lock);
    if (!m_lastPlaying) return;
    QString id;
    switch (*m_lastPlaying) {
    case Player::spotify: id = SpotifySource::kBundleID; break;
    case Player::music: id = MusicSource::kBundleID; break;
    case Player::browser: id = m_services.browsers.current().bundleID; break;
    }
    // The lock is held from the first check to this reset, so a player reported meanwhile by
    // sawPlaying() cannot be wiped by mistake.
    if (id == bundleID) m_lastPlaying.reset();
}

bool ActivePlayer::isRunning() const {
    auto& running = m_services.running;
    return Players::isRunning(Player::spotify, running, m_services.browsers) ||
           Players::isRunning(Player::music, running, m_services.browsers) || m_services.browsers.isRunning();
}

QString ActivePlayer::name(Player player) const { return Players::name(player, m_services.browsers); }

AutomationPermission::State ActivePlayer::permission(Player player, bool askUser) const {
    switch (player) {
    case Player::spotify: return m_services.spotify.automation().state(askUser);
    case Player::music: return m_services.music.automation().state(askUser);
    case Player::browser: return m_services.browsers.permission(askUser);
    }
    return AutomationPermission::State::notAsked();
}

void ActivePlayer::control(std::function<void()> action) {
    m_services.clock.inBackground([this, action = std::move(action)] {
        const Player player = current();
        if (!Players::isRunning(player, m_services.running, m_services.browsers)) {
            ScanLog::write(QStringLiteral("media: control ignored — ") + name(player) + " isn't running");
            return;
        }
        // Asked without a prompt first: when permission is already there, the action runs in this
        // task and the program is not brought forward.
        if (permission(current(), false) == AutomationPermission::State::granted()) return action();
        // The consent prompt must show in front of this program, so it comes
        // forward first; the prompt itself may wait on the user, off the main thread.
        m_services.clock.onMain([this, player, action] {
            m_services.application.activate();
            m_services.clock.inBackground([this, player, action] { prompted(player, action); });
        });
    });
}

// Runs in a background task because the prompt can block. `first` serves the log line alone; the
// permission asked for is that of the player current by now. Any answer but granted drops the
// action.
void ActivePlayer::prompted(Player first, const std::function<void()>& action) {
    const auto state = permission(current(), true);
    ScanLog::write(QStringLiteral("media: control requested ") + name(first) + " automation — " + state.toString());
    if (state == AutomationPermission::State::granted()) action();
}

void ActivePlayer::playPause() {
    switch (current()) {
    case Player::spotify:
        if (auto app = m_services.spotify.app()) app->playpause();
        break;
    case Player::music:
        if (auto app = m_services.music.app()) app->playpause();
        break;
    case Player::browser: m_services.browsers.playPause(); break;
    }
    // Told after the switch in every case, even when app() gave nothing to command.
    reached();
}

void ActivePlayer::previous() {
    switch (current()) {
    case Player::spotify:
        if (auto app = m_services.spotify.app()) app->previousTrack();
        break;
    case Player::music:
        if (auto app = m_services.music.app()) app->previousTrack();
        break;
    case Player::browser: m_services.browsers.previous(); break;
    }
    reached();
}

void ActivePlayer::next() {
    switch (current()) {
    case Player::spotify:
        if (auto app = m_services.spotify.app()) app->nextTrack();
        break;
    case Player::music:
        if (auto app = m_services.music.app()) app->nextTrack();
        break;
    case Player::browser: m_services.browsers.next(); break;
    }
    reached();
}

// The position is passed on as given; no range is applied here.
void ActivePlayer::seek(double seconds) {
    switch (current()) {
    case Player::spotify: m_services.spotify.seek(seconds); break;
    case Player::music: m_services.music.seek(seconds); break;
    case Player::browser: m_services.browsers.seek(seconds); break;
    }
    reached();
}

void ActivePlayer::send(Transport command) {
    // Comes before control(), so the watch hears of the command before its task is queued. A
    // command dropped later for want of a running player or permission has been issued but is
    // never reached.
    issued();
    control([this, command] {
        switch (command) {
        case Transport::previous: previous(); break;
        case Transport::playPause: playPause(); break;
        case Transport::next: next(); break;
        }
    });
}

// The player is chosen when the seek runs, not now.
void ActivePlayer::sendSeek(double seconds) {
    issued();
    control([this, seconds] { seek(seconds); });
}

void ActivePlayer::watchCommands(CommandWatch watch) {
    std::lock_guard lock(m_lock);
    // Both callbacks are replaced together. One already copied by issued() or reached() may still
    // run after this returns, so what it captures must stay valid a little longer.
    m_watch = std::move(watch);
}

void ActivePlayer::issued() const {
    std::function<void()> tell;
    {
        std::lock_guard lock(m_lock);
        // Copied under the lock and called outside it, so a callback may itself call current() or
        // watchCommands(), which take the same non-recursive mutex.
        tell = m_watch.issued;
    }
    if (tell) tell();
}

void ActivePlayer::reached() const {
    std::function<void()> tell;
    {
        std::lock_guard lock(m_lock);
        tell = m_watch.reached;
    }
    if (tell) tell();
}

// The player is chosen once, so the level returned belongs to the player named beside it.
std::optional<ActivePlayer::VolumeChange> ActivePlayer::changeVolume(int delta) {
    switch (current()) {
    case Player::browser: {
        const auto level = m_services.browsers.changeVolume(delta);
        if (!level) return std::nullopt;
        return VolumeChange{*level, Player::browser};
    }
    case Player::music: {
        auto app = m_services.music.app();
        const auto volume = app ? app->soundVolume() : std::nullopt;
        if (!volume) return std::nullopt;
        // The level returned is the clamped one that was sent, not one read back: 95 with a delta
        // of 10 gives 100.
        const int level = std::clamp(*volume + delta, 0, 100);
        if (auto fresh = m_services.music.app()) fresh->setSoundVolume(level);
        return VolumeChange{level, Player::music};
    }
    case Player::spotify: {
        // Spotify ignores one-point changes, so a step is at least two points.
        const int step = delta == 0 ? 0 : (delta < 0 ? -1 : 1) * std::max(2, std::abs(delta));
        auto app = m_services.spotify.app();
        const auto volume = app ? app->soundVolume() : std::nullopt;
        if (!volume) return std::nullopt;
        // With a delta of 1 the step is 2, so 50 becomes 52 and 99 stops at 100; a delta of -5
        // keeps its size, and 0 leaves the level as it was.
        const int level = std::clamp(*volume + step, 0, 100);
        if (auto fresh = m_services.spotify.app()) fresh->setSoundVolume(level);
        return VolumeChange{level, Player::spotify};
    }
    }
    return std::nullopt;
}
