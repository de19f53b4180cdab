#pragma once

#include <QObject>
#include <QString>
#include <optional>

class ActivePlayer;

// The shuffle, repeat and favourite state of the current player, and the
// changes the user asks for. One shared instance; main thread only.
class PlayerModes : public QObject {
    Q_OBJECT
public:
    enum class RepeatMode { off, all, one };

    struct Modes {
        bool shuffle = false;
        RepeatMode repeatMode = RepeatMode::off;
        bool canRepeatOne = false;
        bool favourite = false;
        bool canFavourite = false;  // the favourite button may act
        bool operator==(const Modes&) const = default;
    };

    using QObject::QObject;

    static PlayerModes& shared();

    const Modes& modes() const { return m_modes; }
    // Every assignment is announced.
    void setModes(const Modes& modes);

    // The current track's identifier when it comes from Spotify.
    std::optional<QString> currentSpotifyTrackID;

    // Flips the favourite at once and writes it to `player`; does nothing
    // at all while favouriting is not possible.
    void toggleFavourite(ActivePlayer& player);

signals:
    void modesChanged();

private:
    Modes m_modes;
};
