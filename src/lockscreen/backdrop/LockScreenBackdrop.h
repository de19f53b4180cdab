#pragma once

#include <QList>
#include <QRectF>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "platform/screens/Screens.h"

class IslandModel;
class LockScreenSpace;
class MusicBeat;
class ScreenLock;
class QWidget;
class UserDefaults;
class WindowServer;

// The lock-screen windows, one per numbered display, that show the track
// that was playing when the Mac locked: clear, frameless, never focused and
// blind to the mouse (clicks come through the click watcher), each lifted
// into the space above the login window where the desktop has one. Hidden
// windows are kept, by display number, and reused at the next show. Main
// thread only.
class LockScreenBackdrop {
public:
    // Makes the view one window hosts for `display`, as a child of `window`
    // (which owns it and keeps it the window's size).
    using ViewFactory = std::function<QWidget*(IslandModel& model, quint32 display, QWidget& window)>;

    // The desktop services it uses; each must outlive it. `beat`, when
    // given, listens while the windows show.
    struct Services {
        const Screens& screens;
        const UserDefaults& defaults;
        WindowServer& windowServer;
        LockScreenSpace& lockScreenSpace;
        MusicBeat* beat = nullptr;
        // The lock, when its lock screen may cover every window (then none is shown).
        const ScreenLock* lock = nullptr;
    };

    // Without `makeView` each window hosts a clear view that draws nothing.
    LockScreenBackdrop(IslandModel& model, Services services, ViewFactory makeView = {});
    ~LockScreenBackdrop();
    LockScreenBackdrop(const LockScreenBackdrop&) = delete;
    LockScreenBackdrop& operator=(const LockScreenBackdrop&) = delete;

    // Shows the windows when the backdrop is enabled, the Mac is `locked`,
    // music was playing at the lock, a track is known and a screen is given,
    // unless the desktop's own lock screen covers every window (then none
    // is opened: no scene, glow or beat runs where nothing could be seen);
    // otherwise hides them. Showing again re-fits every window to its
    // screen, keeps the views, adds windows for new displays and drops those
    // of displays that went; hiding is quiet and safe to repeat.
    void update(bool locked, const std::optional<ScreenInfo>& screen);

    // "lockScreenBackdrop": whether the lock-screen styles and controls are
    // drawn at all; true unless false is stored (any other value reads as
    // unset). Read afresh at each call, by everything that asks.
    static bool isEnabled(const UserDefaults& defaults);

    bool isShowing() const { return m_showing; }
    // Draws every hosted view again (something they read that is no field
    // of the model changed).
    void repaint();

    // One window of the table, as the state line shows it.
    struct WindowState {
        quint32 display = 0;
        QRectF frame;              // the screen's frame it was last fitted to (y up)
        bool inLockSpace = false;  // the last show lifted it above the login window
        bool visible = false;
        std::optional<int> hostedViewId;  // the view it hosts, numbered from 1 in the order made; none while hidden
    };
    // By display number.
    QList<WindowState> windows() const;
    // The window kept for `display`; null when none.
    QWidget* window(quint32 display) const;

private:
    struct Window;

    void show();
    void hide();
    std::unique_ptr<Window> makeWindow(quint32 display);

    IslandModel& m_model;
    Services m_services;
    ViewFactory m_makeView;
    std::map<quint32, std::unique_ptr<Window>> m_windows;
    bool m_showing = false;
    int m_viewsMade = 0;
};
