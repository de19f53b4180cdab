#pragma once

#include "lockscreen/LockScreenController.h"
#include "lockscreen/MusicBeat.h"
#include "lockscreen/wallpaper/WallpaperPicture.h"
#include "platform/workspace/WallpaperStore.h"
#include "platform/workspace/Workspace.h"

#include <QJsonObject>
#include <memory>
#include <optional>

class LaunchLog;

// The lock screen's front door: the cover wallpaper, made at once, and the
// lock-screen controller, made for the main island's window once that
// exists. The lock screen draws no island card; the island's model carries
// what it shows, and its state line tells only of the backdrop's windows.
class LockScreenSubsystem {
public:
    // The desktop services the lock screen follows and writes to; each must
    // outlive it.
    struct Services {
        Clock& clock;
        ScreenLock& screenLock;
        Screens& screens;
        UserDefaults& defaults;
        SystemLog& systemLog;
        Accessibility& accessibility;
        Pointer& pointer;
        LockScreenSpace& lockScreenSpace;
        WindowServer& windowServer;
        CoverFlip& covers;
        AudioTap& audioTap;
        Workspace& workspace;
        // The desktop's own record of its pictures, which the wallpaper
        // copies before its first cover and puts back after the last.
        WallpaperStore& wallpaperStore;
        // Downloads the wallpaper's covers; empty: no cover is downloaded.
        WallpaperPicture::Fetch coverFetch;
    };

    LockScreenSubsystem(IslandModel& model, const Services& services);
    ~LockScreenSubsystem();
    LockScreenSubsystem(const LockScreenSubsystem&) = delete;
    LockScreenSubsystem& operator=(const LockScreenSubsystem&) = delete;

    // Follows the lock with the main island's window, lifting it above the
    // lock screen while locked; `player` is what clicks on the lock screen's
    // cover do. The window must outlive this front door (or the next attach).
    void attach(QWidget& window, LockScreenController::Player player);
    // The main island's window now sits on `screen`.
    void placed(const std::optional<ScreenInfo>& screen);
    // Puts the user's desktop pictures back as launching finishes, unless the
    // screen is locked or the cover is to stay on the desktop; logged.
    void restoreWallpaperAtLaunch(LaunchLog& log);
    // And as the program quits, locked or not, unless the cover is to stay.
    void restoreWallpaperAtQuit(LaunchLog& log);
    // What the backdrop's windows draw the covers and the blobs and words
    // with; each must outlive the front door. Before attach.
    void setViews(LockScreenArtwork& artwork, const LockScreenWords& words) {
        m_artwork = &artwork;
        m_words = &words;
    }

    // Its part of a scenario's state line: "backdrop" {"showing", "windows":
    // [{"display", "frame" [x, y, w, h] y up, "inLockSpace", "hostedViewId"
    // (null while hidden)}]}, and the wallpaper's "wallpaper" object
    // (ArtworkWallpaper::describe).
    void describe(QJsonObject& line) const;

    IslandModel& model() const { return m_model; }
    // The covers' view handed to setViews; null before.
    LockScreenArtwork* artwork() const { return m_artwork; }

    // What the settings' switches do here (their hooks); each stores its
    // setting. The cover wallpaper on or off: switched on while locked with
    // a track known, that track's cover goes up at once, in a main-thread
    // task.
    void setWallpaper(bool on);
    // Keeping the cover on the desktop after the unlock: switched on with a
    // track known, its cover goes up in a main-thread task, locked or not as
    // the screen is when the task runs.
    void setWallpaperOnDesktop(bool on);
    // The lock screen's styles and controls: the setting alone, read at the
    // next lock.
    void setBackdrop(bool on);
    // The moving styles follow the real beat: switched on, the sound output
    // is opened once so the desktop asks its permission (closed again unless
    // the backdrop shows); off, the beat stops listening at once.
    void setRealBeat(bool on);
    // Puts the user's own desktop picture back (a reset of every setting).
    void restoreWallpaper();

    // Shared so a test can hold it past the front door.
    const std::shared_ptr<ArtworkWallpaper>& wallpaper() const { return m_wallpaper; }
    // Made by attach; null before.
    LockScreenController* controller() const { return m_controller.get(); }
    // The beat the lock screen's moving styles pulse with; it listens to the
    // sound output while the backdrop shows and the user allowed it.
    MusicBeat& beat() const { return *m_beat; }
    // Made on first use (at the first lock); null before.
    LockScreenBackdrop* backdropIfMade() const;
    LockScreenClick* clickIfMade() const;

private:
    void restoreUnlessKept(LaunchLog& log);

    IslandModel& m_model;
    Services m_services;
    std::shared_ptr<ArtworkWallpaper> m_wallpaper;
    std::unique_ptr<MusicBeat> m_beat;
    std::unique_ptr<LockScreenController> m_controller;
    LockScreenArtwork* m_artwork = nullptr;
    const LockScreenWords* m_words = nullptr;
};
