#include "media/ActivePlayer.h"

#include "base/ScanLog.h"
#include "media/Players.h"
#include "platform/Clock.h"

ActivePlayer::ActivePlayer(Clock& clock, RunningApplications& running, const BrowserSource& browsers)
    : m_clock(clock), m_running(running), m_browsers(browsers) {}

// Following the player that last reported playing, and the browser as a
// player, come with the media controller.
Player ActivePlayer::current() const {
    if (Players::isRunning(Player::spotify, m_running, m_browsers)) return Player::spotify;
    if (Players::isRunning(Player::music, m_running, m_browsers)) return Player::music;
    return Player::spotify;
}

QString ActivePlayer::name(Player player) const { return Players::name(player, m_browsers); }

// The Automation permission check before the action runs comes with the
// players' scripting; no command reaches a player before then.
void ActivePlayer::control(std::function<void()> action) {
    m_clock.inBackground([this, action = std::move(action)] {
        const Player player = current();
        if (!Players::isRunning(player, m_running, m_browsers)) {
            ScanLog::write(QStringLiteral("media: control ignored — ") + name(player) + " isn't running");
            return;
        }
        action();
    });
}

// Without a player's scripting object a command does nothing; the objects
// come with the Spotify, Music and browser sources.
void ActivePlayer::playPause() {}
void ActivePlayer::previous() {}
void ActivePlayer::next() {}

std::optional<ActivePlayer::VolumeChange> ActivePlayer::changeVolume(int) { return std::nullopt; }
