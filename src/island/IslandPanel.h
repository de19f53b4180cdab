#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <memory>
#include <optional>

#include "island/IslandWindow.h"
#include "model/NotchGeometry.h"
#include "platform/Clock.h"
#include "platform/input/ScrollEvent.h"
#include "platform/screens/Screens.h"

class Accessibility;
class IslandModel;
class CardPainters;
class IslandWidget;
class IslandWindow;
class Pointer;
class ScreenLock;
class SystemLog;
class UserDefaults;

// The window that carries the island on one display: a clear 900 × 420
// panel hanging from the display's top edge, centred on the notch. It lets
// the pointer through until the pointer reaches the island, then keeps the
// model's hover state (with a short grace period on leaving) and takes the
// island's mouse events; a scroll goes to what the shown card registered for
// it (the player's volume over media content). The island's root view fills the window and draws the island; the
// window's input shape follows the island as drawn, while the hover follows
// the shown content's size (islandFrame).
//
// The main panel is made without a screen and follows the first chosen
// display (followBuiltInDisplay), saying where it went, so the lock screen's
// front door can lift its window above the lock screen while the Mac is
// locked. A mirror panel is made for each further chosen display and only
// tracks the pointer and draws the island.
//
// Geometry here is in the desktop's screen coordinates (y up); the window
// converts at its edge. Main thread only.
class IslandPanel : public QObject {
    Q_OBJECT
public:
    static constexpr double kWidth = IslandWindow::kWidth;
    static constexpr double kHeight = IslandWindow::kHeight;
    // The pointer counts as over the island this far outside it.
    static constexpr double kHitMargin = 10;
    // How long the island stays open after the pointer left it.
    static constexpr double kLeaveDelay = 0.14;

    // The desktop services a panel follows.
    struct Services {
        Clock& clock;
        Screens& screens;
        Pointer& pointer;
        ScreenLock& screenLock;
        SystemLog& systemLog;
        UserDefaults& defaults;
        Accessibility& accessibility;
        // The cards the island draws and what a scroll over each does.
        const CardPainters& cards;
    };

    // With `mirroring` a mirror panel, placed and shown at once; without, the
    // main panel, unplaced and hidden until followBuiltInDisplay().
    IslandPanel(IslandModel& model, std::optional<ScreenInfo> mirroring, Services services);
    ~IslandPanel() override;

    IslandModel& model() const { return m_model; }
    // The display given at creation; none for the main panel.
    const std::optional<ScreenInfo>& mirrorScreen() const { return m_mirrorScreen; }
    // The display the panel sits on now; none for the main panel until placed.
    const std::optional<ScreenInfo>& islandScreen() const { return m_islandScreen; }
    const NotchGeometry& notch() const { return m_notch; }

    // Places the main panel at the notch of `screen`, else of the first
    // screen; with no screen at all it is hidden.
    void followBuiltInDisplay(const std::optional<ScreenInfo>& screen);
    // Hides the panel without closing it.
    void orderOut();

    // The panel's frame (y up).
    QRectF frame() const { return m_frame; }
    bool isShown() const;
    bool ignoresMouseEvents() const;
    // The island's rectangle (y up): the shown content's size, at least the
    // notch's width and height (14 without a notch), hanging from the
    // panel's top edge, centred.
    QRectF islandFrame() const;
    // The pointer is over this panel's island (the model's hover is on this display).
    bool hoveredHere() const;
    IslandWindow& window() const { return *m_window; }
    // The island's root view filling the window; made at each placement, null before the first.
    IslandWidget* contentView() const;

    // What the window system hands the panel (points in window coordinates, y up).
    void mouseDown(const QPointF& windowPoint);
    void mouseUp();
    // True when the shown card took the scroll (and it goes no further).
    bool scrollWheel(const ScrollEvent& event);

signals:
    // The main panel now sits on `screen`.
    void followed(const std::optional<ScreenInfo>& screen);

private:
    void place(const ScreenInfo& screen);
    std::optional<quint32> displayID() const;
    void installContentView();
    void refreshIsland();
    void startTrackingMouse();
    void updateHover();
    bool pointerInHitArea() const;
    void setIgnoresMouseEvents(bool ignores);
    double firstScreenHeight() const;

    IslandModel& m_model;
    Services m_services;
    NotchGeometry m_notch;
    QList<QMetaObject::Connection> m_monitors;
    std::optional<TimerHandle> m_leaveTask;
    std::optional<ScreenInfo> m_islandScreen;
    std::optional<ScreenInfo> m_mirrorScreen;
    QRectF m_frame{0, 0, kWidth, kHeight};
    std::unique_ptr<IslandWindow> m_window;
    // The main panel's; declared after the window it moves, so it goes first.
};
