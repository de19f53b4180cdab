#pragma once

#include <QObject>
#include <QString>
#include <optional>

class ActivePlayer;
class Clock;
class MusicSource;
class SpotifyLikes;
class SpotifySource;

// The shuffle, repeat and favourite state of the current player, and the
// changes the user asks for. Music's and Spotify's shuffle and repeat, and
// Music's favourite, go through their scripting; Spotify's favourite is the
// song's place in the user's library (SpotifyLikes). A browser has no modes.
//
// One instance, kept by the application for the life of the process; its
// state is touched on the main thread only. Reads of a player run in
// background tasks, writes through ActivePlayer::control(); each toggle shows
// its new value at once and reads the player again a second later. Nothing
// here is logged.
class PlayerModes : public QObject {
    Q_OBJECT
public:
    enum class RepeatMode { off, all, one };

    struct Modes {
        bool shuffle = false;
        RepeatMode repeatMode = RepeatMode::off;
        bool canRepeatOne = false;  // the repeat cycle passes through `one`
        bool favourite = false;
        bool canFavourite = false;  // the favourite button may act
        bool operator==(const Modes&) const = default;
    };

    // What it reads and drives; each must outlive it and its tasks.
    struct Services {
        Clock& clock;
        ActivePlayer& player;
        SpotifySource& spotify;
        MusicSource& music;
        SpotifyLikes& likes;
    };

    static constexpr double kReadBackAfter = 1.0;  // seconds from a write to its re-read

    explicit PlayerModes(const Services& services, QObject* parent = nullptr);

    const Modes& modes() const { return m_modes; }
    // Every assignment is announced.
    void setModes(const Modes& modes);

    // The current track's identifier when it comes from Spotify; set by the
    // media controller on every new track, just before refresh().
    std::optional<QString> currentSpotifyTrackID;

    // Reads the current player's modes in the background and publishes them
    // whole, then looks the Spotify like up. A player that gives no modes (a
    // browser, no permission, not running) leaves them as they are.
    void refresh();
    // Looks up whether the current Spotify song is liked; without a login
    // or a Spotify track the favourite button stops acting.
    void refreshSpotifyLike();
    void toggleShuffle();
    // off → all → one (when the player can) → off.
    void cycleRepeat();
    // Does nothing at all while favouriting is not possible.
    void toggleFavourite();

    static RepeatMode next(RepeatMode mode, bool canRepeatOne);

signals:
    void modesChanged();

private:
    void refreshAfterWrite();

    Services m_services;
    Modes m_modes;
};
