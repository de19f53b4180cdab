/*
 * Holds the modes shown for the current player and carries out the user's changes to them.
 * refresh() reads the player in the background, publishes the result on the main thread and then
 * asks for the Spotify like. A toggle publishes its new value first and writes it to the player
 * afterwards, and a later re-read settles what really holds. Spotify's favourite takes another
 * way: it goes through the likes, and a refused write is undone.
 */
#include "media/PlayerModes.h"

#include "media/ActivePlayer.h"
#include "media/SpotifyLikes.h"
#include "media/sources/MusicSource.h"
#include "media/sources/SpotifySource.h"
#include "platform/Clock.h"
#include "platform/players/MusicApplicationScripting.h"
#include "platform/players/MusicTrackScripting.h"
#include "platform/players/SpotifyApplicationScripting.h"

#include <QPointer>

PlayerModes::PlayerModes(const Services& services, QObject* parent) : QObject(parent), m_services(services) {
    // A refresh ends in the like look-up itself: one look-up per login.
    connect(&m_services.likes, &SpotifyLikes::loginEnded, this, [this] { refresh(); });
    connect(&m_services.likes, &SpotifyLikes::loggedOut, this, [this] { refresh(); });
}

void PlayerModes::setModes(const Modes& modes) {
    m_modes = modes;
    emit modesChanged();
}

PlayerModes::RepeatMode PlayerModes::next(RepeatMode mode, bool canRepeatOne) {
    switch (mode) {
    case RepeatMode::off: return RepeatMode::all;
    case RepeatMode::all: return canRepeatOne ? RepeatMode::one : RepeatMode::off;
    case RepeatMode::one: return RepeatMode::off;
    }
    // Reached only by a value outside the enum, since the switch returns for every mode.
    return RepeatMode::off;
}

void PlayerModes::refresh() {
    QPointer self(this);
    // The task works on this copy because the object may be destroyed while it runs; `self` is
    // tested only back on the main thread.
    const Services s = m_services;
    s.clock.inBackground([self, s] {
        std::optional<Modes> read;
        switch (s.player.current()) {
        case Player::spotify: read = s.spotify.modes(); break;
        case Player::music: read = s.music.modes(); break;
        case Player::browser: return;
        }
        if (!read) return;
        s.clock.onMain([self, modes = *read] {
            if (!self) return;
            // Whole: a Spotify read shows no favourite until its like is looked up.
            self->setModes(modes);
            self->refreshSpotifyLike();
        });
    });
}

void PlayerModes::refreshSpotifyLike() {
    if (m_services.player.current() != Player::spotify) return;
    if (!m_services.likes.isLoggedIn() || !currentSpotifyTrackID) {
        // Only canFavourite changes; shuffle and repeat still hold without a login.
        Modes modes = m_modes;
        modes.canFavourite = false;
        setModes(modes);
        return;
    }
    QPointer self(this);
    const QString asked = *currentSpotifyTrackID;
    m_services.likes.isSaved(asked, [self, asked](std::optional<bool> saved) {
        // An answer for a track no longer shown belongs to no one.
        if (!self || self->currentSpotifyTrackID != asked) return;
        Modes modes = self->m_modes;
        // With no answer the last known favourite stays shown, but the button stops acting.
        if (saved) modes.favourite = *saved;
        modes.canFavourite = saved.has_value();
        self->setModes(modes);
    });
}

void PlayerModes::toggleShuffle() {
    Modes modes = m_modes;
    modes.shuffle = !modes.shuffle;
    setModes(modes);
    const Services s = m_services;
    // The new value is captured and set outright, not flipped in the player, so the player ends up
    // with what is shown even if its own state had changed. The current player is asked for inside
    // the task because it may change before the write runs.
    s.player.control([s, shuffle = modes.shuffle] {
        switch (s.player.current()) {
        case Player::spotify:
            if (auto spotify = s.spotify.app()) spotify->setShuffling(shuffle);
            break;
        case Player::music:
            if (auto music = s.music.app()) music->setShuffleEnabled(shuffle);
            break;
        case Player::browser: break;
        }
    });
    refreshAfterWrite();
}

void PlayerModes::cycleRepeat() {
    Modes modes = m_modes;
    modes.repeatMode = next(modes.repeatMode, modes.canRepeatOne);
    setModes(modes);
    const Services s = m_services;
    s.player.control([s, mode = modes.repeatMode] {
        switch (s.player.current()) {
        case Player::spotify:
            // Spotify's scripting takes only on or off here, so `all` is sent as true and `off` as
            // false.
            if (auto spotify = s.spotify.app()) spotify->setRepeating(mode != RepeatMode::off);
            break;
        case Player::music: s.music.setRepeat(mode); break;
        case Player::browser: break;
        }
    });
    refreshAfterWrite();
}

void PlayerModes::toggleFavourite() {
    if (!m_modes.canFavourite) return;
    Modes modes = m_modes;
    modes.favourite = !modes.favourite;
    setModes(modes);
    const bool favourite = modes.favourite;
    if (m_services.player.current() != Player::spotify) {
        const Services s = m_services;
        s.player.control([s, favourite] {
            // Anything but Spotify comes this way, and the player may have changed since the
            // click, so only Music is written to.
            if (s.player.current() != Player::music) return;
            if (auto music = s.music.app())
                if (auto track = music->currentTrack()) track->setFavorited(favourite);
        });
        refreshAfterWrite();
        return;
    }
    // Without the track's identifier the flip stays until the next refresh.
    if (!currentSpotifyTrackID) return;
    QPointer self(this);
    const QString asked = *currentSpotifyTrackID;
    m_services.likes.setSaved(favourite, asked, [self, asked, favourite](bool accepted) {
        // A refused write is undone, on the song it was for only.
        if (accepted || !self || self->currentSpotifyTrackID != asked) return;
        // Starts from the modes as they are now, not from the copy made at the click, so a shuffle
        // or repeat change made meanwhile survives the undo.
        Modes undone = self->m_modes;
        undone.favourite = !favourite;
        self->setModes(undone);
    });
}

void PlayerModes::refreshAfterWrite() {
    QPointer self(this);
    // One re-read per write, a second later on the monotonic clock: it
    // replaces the optimistic value with what the player reports.
    m_services.clock.after(kReadBackAfter, [self] {
        if (self) self->refresh();
    });
}
