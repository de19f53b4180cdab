#pragma once

#include <QObject>
#include <QPointF>
#include <functional>
#include <memory>
#include <optional>

#include "platform/screens/Screens.h"

class Accessibility;
class ArtworkWallpaper;
class Clock;
class CoverFlip;
class IslandModel;
class LockScreenArtwork;
class LockScreenBackdrop;
class LockScreenWords;
class MusicBeat;
class LockScreenClick;
class LockScreenSpace;
class Pointer;
class QWidget;
class ScreenLock;
class SystemLog;
class UserDefaults;
class WindowServer;

// Everything the island does while the Mac is locked: it follows the lock
// (and sets itself up again when the screens wake or the displays change
// while locked), lifts the island's window above the lock screen where the
// desktop allows it, hands the cover to the wallpaper, shows or hides the
// backdrop, and turns clicks on the lock-screen cover into player actions.
// The main island panel owns one. Main thread only.
class LockScreenController : public QObject {
    Q_OBJECT
public:
    // What a click on the lock screen may do to the player. Empty functions
    // are allowed: the click is then logged and goes no further.
    struct Player {
        std::function<void()> playPause;
        // -1 for the previous track, 1 for the next.
        std::function<void(int delta)> skip;
        std::function<bool()> canFavourite;
        std::function<void()> toggleFavourite;
        // Whether the track is a favourite now, for the star the backdrop draws.
        std::function<bool()> isFavourite = {};
        // Calls `changed` in `context` whenever the favourite may have changed
        // (a toggle's answer comes later, or the user liked it elsewhere).
        std::function<void(QObject* context, std::function<void()> changed)> watchFavourite = {};
    };

    // The desktop services it follows and writes to.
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
        ArtworkWallpaper& wallpaper;
        CoverFlip& covers;
    };

    // `window` is the island's window, lifted above the lock screen while
    // locked; it must outlive the controller.
    LockScreenController(IslandModel& model, QWidget& window, Player player, Services services,
                         QObject* parent = nullptr);
    ~LockScreenController() override;

    // The island's window now sits on `screen`: while locked it goes above
    // the lock screen; without that layer the program says once per
    // placement that the island shows only while unlocked.
    void placed(const std::optional<ScreenInfo>& screen);

    // The beat the backdrop starts while it shows and stops when it hides;
    // none by default. It must outlive the controller.
    void setBeat(MusicBeat* beat) { m_beat = beat; }
    // What the backdrop's windows draw with: the covers and the blobs and
    // words (either may be null; without a cover painter each window hosts
    // a clear view). Each must outlive the controller; set before the first lock.
    void setViews(LockScreenArtwork* artwork, const LockScreenWords* words) {
        m_artwork = artwork;
        m_words = words;
    }

    // Made on first use (at the first lock); null before.
    LockScreenBackdrop* backdropIfMade() const { return m_backdrop.get(); }
    LockScreenClick* clickIfMade() const { return m_click.get(); }

private:
    void enterLockedState();
    void leaveLockedState();
    void handleClick(QPointF location, bool rightButton);
    void skip(int delta);
    LockScreenBackdrop& backdrop();
    LockScreenClick& click();

    IslandModel& m_model;
    QWidget& m_window;
    Player m_player;
    Services m_services;
    std::optional<ScreenInfo> m_screen;
    MusicBeat* m_beat = nullptr;
    LockScreenArtwork* m_artwork = nullptr;
    const LockScreenWords* m_words = nullptr;
    std::unique_ptr<LockScreenBackdrop> m_backdrop;
    std::unique_ptr<LockScreenClick> m_click;
};
