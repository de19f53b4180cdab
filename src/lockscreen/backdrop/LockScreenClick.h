#pragma once

#include <QMetaObject>
#include <QPointF>
#include <functional>

class Accessibility;
class Pointer;
class Screens;

// Watches left and right mouse-downs anywhere on the desktop while the Mac
// is locked (the lock-screen windows themselves take no mouse events), and
// hands each to one callback: the point in the desktop's coordinates (origin
// at the bottom-left of the first screen, y up, as the pointer gives it) and
// whether it was the right button. Listen-only: the clicks also reach whatever lies under them. Main
// thread only.
class LockScreenClick {
public:
    using Callback = std::function<void(QPointF location, bool rightButton)>;

    LockScreenClick(Accessibility& accessibility, Pointer& pointer, const Screens& screens, Callback onClick)
        : onClick(std::move(onClick)), m_accessibility(accessibility), m_pointer(pointer), m_screens(screens) {}
    ~LockScreenClick() { stop(); }
    LockScreenClick(const LockScreenClick&) = delete;
    LockScreenClick& operator=(const LockScreenClick&) = delete;

    const Callback onClick;

    // Starts watching when the process is trusted for Accessibility and the
    // tap can be made; says in the log why not otherwise. Does nothing while
    // already watching and still trusted; a watch kept past a withdrawn trust
    // is dropped. While watching, a watch the system switches off is switched
    // on again.
    void start();
    // Stops watching; harmless when not watching.
    void stop();
    bool isWatching() const { return bool(m_tap); }

private:
    Accessibility& m_accessibility;
    Pointer& m_pointer;
    const Screens& m_screens;
    QMetaObject::Connection m_tap;
    QMetaObject::Connection m_disabled;
};
