#pragma once

#include <QString>
#include <functional>
#include <mutex>
#include <optional>

#include "media/sources/AutomationPermission.h"
#include "model/media/Player.h"

class Application;
class BrowserSource;
class Clock;
class MusicSource;
class RunningApplications;
class SpotifySource;

// The player the island follows and the user's transport commands and volume
// changes to it. The player that last reported playing wins while it runs;
// otherwise Spotify when it runs, then Music, then Spotify. Commands block on
// the player, so they run inside control(). One instance, kept by its owner
// for the life of the process: the tasks control() starts refer to it.
// Any thread; its lock is always taken before the browser source's.
class ActivePlayer {
public:
    // What it asks and drives; each must outlive it.
    struct Services {
        Clock& clock;
        RunningApplications& running;
        Application& application;  // brought forward before a consent prompt
        SpotifySource& spotify;
        MusicSource& music;
        BrowserSource& browsers;
    };

    explicit ActivePlayer(const Services& services);

    // The player commands go to (see above). A browser becomes current only
    // through sawPlaying().
    Player current() const;
    // Records the player that reported playing; logs "media: following <name>"
    // when it differs from the last one.
    void sawPlaying(Player player);
    // Forgets the last playing player when the application `bundleID` was it.
    void forget(const QString& bundleID);
    // Whether any supported player runs.
    bool isRunning() const;
    // The player's name as shown ("Spotify", "Music", the browser's name).
    QString name(Player player) const;
    // The player's Automation permission; never prompts without `askUser`.
    AutomationPermission::State permission(Player player, bool askUser) const;

    // Runs `action` in a task of its own, off the main thread, and returns at
    // once. A command for a player that isn't running is dropped with a log
    // line; one without the Automation permission brings this program forward,
    // asks with a prompt and runs only when the user allows it.
    void control(std::function<void()> action);

    // Transport commands to current(); blocking, so run them inside control().
    // A player that doesn't answer the command is skipped silently. Each
    // tells the command watch once it has gone to the player.
    void playPause();
    void previous();
    void next();
    // Moves the current player to `seconds` into the track.
    void seek(double seconds);

    // The user's transport command or seek from the island: the command
    // watch hears of it now, and the command goes through control().
    enum class Transport { playPause, previous, next };
    void send(Transport command);
    void sendSeek(double seconds);

    // Who wants to see a command's effect at once rather than at the next
    // reading of the player: `issued` on the caller's thread when send() or
    // sendSeek() is called, `reached` in the command's task once a transport
    // command or seek went to the player, whoever sent it. One watch at a
    // time; an empty one ends the watching. Any thread.
    struct CommandWatch {
        std::function<void()> issued;
        std::function<void()> reached;
    };
    void watchCommands(CommandWatch watch);

    struct VolumeChange {
        int level = 0;  // 0 to 100
        Player player = Player::spotify;
    };
    // Changes the current player's volume by `delta` percentage points
    // (Spotify's by at least 2); none when no player could be changed.
    // Blocking.
    std::optional<VolumeChange> changeVolume(int delta);

private:
    void prompted(Player first, const std::function<void()>& action);
    void issued() const;
    void reached() const;

    Services m_services;
    mutable std::mutex m_lock;            // guards the two below
    std::optional<Player> m_lastPlaying;  // the player that most recently reported playing
    CommandWatch m_watch;                 // called outside the lock
};
