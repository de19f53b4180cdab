#pragma once

#include "media/MediaController.h"
#include "media/sources/AutomationPermission.h"
#include "media/sources/BrowserSource.h"
#include "model/media/CoverFlip.h"
#include "model/media/NowPlaying.h"
#include "model/media/Player.h"

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class ActivePlayer;
class AppleEvents;
class AppleScript;
class Application;
class ArtworkImages;
class AudioHardware;
class CardRegistry;
class Clock;
class CoverFlip;
class DistributedNotifications;
class IslandModel;
class Keychain;
class LaunchLog;
class MusicSource;
class MusicVolume;
class PlayerModes;
class PlayerScripting;
class RunningApplications;
class SpotifyLikes;
class SpotifySource;
class Threads;
class UserDefaults;
class WebEndpoints;
class Workspace;

// Media playback's front door: the players (Spotify, Music, the browsers'
// pages), the one the island follows, its volume, modes and likes, and the
// covers, made at once; the media controller, made at launch. It registers
// the pill and the music card, and describes playback in the state line.
class MediaSubsystem {
public:
    // The desktop services media playback reaches; each must outlive it.
    struct Services {
        Clock& clock;
        UserDefaults& defaults;
        RunningApplications& running;
        Application& application;
        AppleScript& appleScript;
        AppleEvents& appleEvents;
        PlayerScripting& playerScripting;
        AudioHardware& audio;
        Threads& threads;
        Keychain& keychain;
        QString currentUser;
        Workspace& workspace;
        DistributedNotifications& notifications;
        const WebEndpoints& endpoints;
    };

    // What the program joins to playback at launch: the network's return,
    // the lyrics (a sibling subsystem) and the lock screen's wallpaper.
    struct Joins {
        std::function<void(std::function<void()>)> watchNetwork;
        std::function<std::unique_ptr<TrackLyrics>()> makeLyrics;
        // Puts a track's cover on the wallpaper; empty: no wallpaper.
        std::function<void(const NowPlaying&, bool locked)> wallpaper;
    };

    MediaSubsystem(IslandModel& model, const Services& services);
    ~MediaSubsystem();
    MediaSubsystem(const MediaSubsystem&) = delete;
    MediaSubsystem& operator=(const MediaSubsystem&) = delete;

    // The pill and the music card, and the volume a scroll over them or a
    // level card changes; the registry owns their views.
    void registerCards(CardRegistry& cards);
    // Makes the media controller (launch; logged).
    void launch(Joins joins, LaunchLog& log);
    // "model.nowPlaying", "model.scrubbing", "media.following" and "media.coverFlip".
    void describe(QJsonObject& line) const;

    // The running browser known to refuse page scripts, if any.
    std::optional<QString> blockedBrowser() const;
    // How to let the blocked browser (else Chrome) run page scripts: an
    // alert's message and its informative text.
    std::pair<QString, QString> browserSetupAdvice() const;
    // Spotify's login coming back through the URL scheme.
    void handleSpotifyCallback(const QUrl& url);

    // What the settings ask of playback (their hooks). How the covers
    // change when the song does; the cover change stores it.
    void setCoverStyle(CoverStyle style);
    void logInToSpotify();
    void logOutOfSpotify();
    // A player's Automation permission, asked with the user's prompt or
    // without: blocks while a prompt is open, so the prompting one is called
    // off the main thread only. It holds the players' permission checks, so
    // it may outlive the front door.
    std::function<AutomationPermission::State(Player)> automation(bool askUser) const;
    // Each running browser's consent and then whether the first runs page
    // scripts, asked with the desktop's dialogs: blocks while they are open,
    // so it is called off the main thread only.
    BrowserSource::Consent askBrowsers() const;

    MediaController* controller() const { return m_controller.get(); }
    BrowserSource& browsers() const { return *m_browsers; }
    SpotifySource& spotify() const { return *m_spotify; }
    MusicSource& music() const { return *m_music; }
    ActivePlayer& player() const { return *m_player; }
    MusicVolume& volume() const { return *m_volume; }
    // The player's shuffle, repeat and favourite, and the Spotify account behind its likes.
    PlayerModes& modes() const { return *m_modes; }
    SpotifyLikes& likes() const { return *m_likes; }
    CoverFlip& covers() const { return *m_covers; }
    // The cover images every cover view draws from.
    ArtworkImages& artworkImages() const { return *m_artworkImages; }

private:
    IslandModel& m_model;
    Services m_services;
    std::unique_ptr<BrowserSource> m_browsers;
    std::unique_ptr<SpotifySource> m_spotify;
    std::unique_ptr<MusicSource> m_music;
    std::unique_ptr<ActivePlayer> m_player;
    std::unique_ptr<MusicVolume> m_volume;
    std::unique_ptr<SpotifyLikes> m_likes;
    std::unique_ptr<PlayerModes> m_modes;
    std::unique_ptr<CoverFlip> m_covers;
    std::unique_ptr<ArtworkImages> m_artworkImages;
    std::unique_ptr<MediaController> m_controller;
};
