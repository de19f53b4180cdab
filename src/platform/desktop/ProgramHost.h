#pragma once

#include "platform/desktop/workspace/LockFileRunningApplications.h"
#include "platform/sim/ScriptedHost.h"

#include <functional>
#include <memory>

class LogindScreenLock;
class MprisPlayers;
class OnDemandCalendarStore;
class PointerFollower;

// The host the program runs on here: real time, a settings file under the
// user's home and Qt's view of the network, with the remaining desktop
// services simulated (scriptable by a scenario). Other running copies are seen
// through a per-user lock file, and URLs arrive on a per-user local socket.
// Unless a scenario drives them, the players are the session bus's MPRIS
// players (Spotify, and browsers' pages), the lock state is logind's or
// the screensaver's, the sound output and the tap on it are the sound
// server's (libpulse) and the headphones' batteries are BlueZ's.
// players (Spotify, and browsers' pages) and the lock state is logind's or
// the screensaver's, and the calendars are Evolution Data Server's.
// Alerts are real dialogs, the status item is a tray icon where the desktop
// has a tray, and secrets are kept encrypted in a per-user folder. The
// application object, the account directory and the system log are the
// plain ones, keeping no record for tests (a scenario sets the account and
// answers the alerts instead). Where logind follows the lock, a matched face
// unlocks the session through it, as no key event reaches its lock screen. Links open through the desktop and
// sounds play from its sound theme, and the desktop pictures and their
// store are GNOME's settings, except in a recorded run (BRIMVALE_OUT set),
// which only records them; so too the login item (the desktop's autostart
// entry) and the restart (this executable started again once this process
// has ended). Problems go to `report` (the program's log).
class ProgramHost final : public ScriptedHost {
public:
    using Reporter = std::function<void(const QString&)>;

    // How a scripted run differs from an ordinary one.
    struct Mode {
        // A virtual clock (SimClock) started at the present time, which a
        // VirtualTimeLoop drives as fast as the machine goes.
        bool virtualClock = false;
        // The network path a scenario sets rather than this desktop's.
        bool simulatedNetwork = false;
        // Spotify, Music and the browsers as simulated players a scenario
        // drives, rather than this desktop's MPRIS players on the session bus
        // (Spotify and browser pages; Music never runs here).
        bool simulatedPlayers = false;
        // Notification Centre's database behind a Full Disk Access switch a
        // scenario turns, rather than this desktop's file alone.
        bool simulatedNotifications = false;
        // The power sources and the headphones' report a scenario sets rather
        // than this desktop's (UPower; the profiler where there is one, else
        // BlueZ).
        bool simulatedPower = false;
        // The clipboard a scenario fills rather than this desktop's.
        bool simulatedPasteboard = false;
        // The lock state a scenario sets rather than this desktop's (logind,
        // else the screensaver); with it the simulated login window takes
        // the key events, rather than logind unlocking the session.
        bool simulatedLock = false;
        // Accessibility trust a scenario grants; without one, nothing on this
        // desktop grants it, so nothing waits for it.
        bool simulatedAccessibility = false;
        // The audio hardware a scenario sets, and the output's tap a scenario
        // feeds, rather than this desktop's sound server (libpulse).
        bool simulatedAudio = false;
        // The display's brightness a scenario sets rather than this
        // desktop's backlight.
        bool simulatedBrightness = false;
        // Drags in other applications a scenario makes rather than this
        // desktop's (X11's raw button events).
        bool simulatedDrags = false;
        // The calendar store a scenario fills rather than this desktop's
        // calendars (Evolution Data Server).
        bool simulatedCalendar = false;
        // The account, the alerts' answers and the keychain's dialogs a
        // scenario sets (the items are still kept in the encrypted folder),
        // rather than this account, real dialogs and a keychain that never asks.
        bool simulatedAccount = false;
        // The cameras a scenario scripts rather than this desktop's V4L2 ones.
        bool simulatedCamera = false;
        // The faces a scenario scripts in the camera's frames rather than
        // what this desktop's landmarker (dlib) and face model find.
        bool simulatedFaces = false;
    };

    explicit ProgramHost(Reporter report);
    // `running`: this desktop's running copies as runningCopies() made them
    // (the single-instance check asks before anything else is made); none:
    // made here.
    ProgramHost(Reporter report, Mode mode, std::unique_ptr<LockFileRunningApplications> running = nullptr);
    ~ProgramHost() override;

    // Keeps the pointer where this desktop's cursor is (PointerFollower);
    // once Qt's application object exists.
    void followPointer();
    // Starts following this desktop's players, lock state and calendars on
    // the buses (those not simulated), and holds keep-awake's assertions through the
    // screensaver and logind where both are there (else they stay
    // simulated); on X11, drags in other applications come from the X
    // server (elsewhere only a scenario makes them). Once Qt's application
    // object exists, before anything watches the drags.
    void followDesktop();

    static QString defaultsPath();
    // The running copies of this program for this user, seen through the
    // lock file in runtimeFolder(): all a copy needs to learn it is not the
    // first, so it can make nothing else before it quits.
    static std::unique_ptr<LockFileRunningApplications> runningCopies(Reporter report);
    // Where the keychain's encrypted items and their key live.
    static QString keychainFolder();
    // Where the running-copy lock lives, and the URL socket when there is no
    // usable runtime folder.
    static QString runtimeFolder();
    // The URL socket: in the user's private runtime folder ($XDG_RUNTIME_DIR,
    // owned by this user and closed to others) under a short name made from
    // the home folder (one per home, as the lock file is), so a long home
    // path cannot pass the length a socket's name may have. Without such a
    // folder, or when even that path is too long, it is in runtimeFolder().
    static QString urlSocketPath();
    // The longest socket path, in bytes, that the system can take.
    static constexpr int kMaxSocketPath = 107;

private:
    std::unique_ptr<PointerFollower> m_pointerFollower;
    // Behind the player scripting, the browsers' scripts and the running list.
    std::unique_ptr<MprisPlayers> m_players;
    LogindScreenLock* m_lock = nullptr;            // the host's lock when it is this desktop's
    OnDemandCalendarStore* m_calendars = nullptr;  // the host's calendar store when it is this desktop's
    bool m_simulatedPower = false;
    bool m_simulatedDrags = false;
};
