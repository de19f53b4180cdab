#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "model/Player.h"

class BrowserSource;
class Clock;
class RunningApplications;

// The player the island follows and the user's transport commands and volume
// changes to it. Commands block on the player, so they run inside control().
// One instance, kept by its owner for the life of the process: the tasks
// control() starts refer to it. Its reads are safe from any thread.
class ActivePlayer {
public:
    ActivePlayer(Clock& clock, RunningApplications& running, const BrowserSource& browsers);

    // The player commands go to: Spotify when it runs, else Music when it runs,
    // else Spotify.
    Player current() const;
    // The player's name as shown ("Spotify", "Music", the browser's name).
    QString name(Player player) const;

    // Runs `action` in a task of its own, off the main thread, and returns at
    // once; a command for a player that isn't running is dropped with a log line.
    void control(std::function<void()> action);

    // Transport commands to current(); blocking, so run them inside control().
    void playPause();
    void previous();
    void next();

    struct VolumeChange {
        int level = 0;  // 0 to 100
        Player player = Player::spotify;
    };
    // Changes the current player's volume by `delta` percentage points; none when
    // no player could be changed. Blocking.
    std::optional<VolumeChange> changeVolume(int delta);

private:
    Clock& m_clock;
    RunningApplications& m_running;
    const BrowserSource& m_browsers;
};
