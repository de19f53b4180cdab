#pragma once

#include "model/NotchGeometry.h"

#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <functional>
#include <optional>

class DropView;
class GlobalMouseMonitors;
class IslandModel;
class Screens;
class WindowServer;

// The invisible drop target at the top centre of the first screen: a
// frameless, always-on-top, translucent tool window that never takes the
// focus and accepts file drags over its whole frame (its DropView). At rest
// it covers the notch; while the left button drags in another application it
// is "armed" and grows into a wider catch zone; while a file drag hovers over
// it (the model's isDropping) it takes the expanded size. Placed on the first
// screen at every call and again on every change of the screens, in the
// desktop's y-up coordinates. Where no compositor blends its clear pixels
// (they would show black), it is on the screen only while armed or expanded.
// Main thread; lives until the program ends.
class DropWindow : public QWidget {
    Q_OBJECT
public:
    struct Services {
        Screens& screens;
        GlobalMouseMonitors& monitors;
        WindowServer& windowServer;
    };

    // Builds, places and shows the window for the screen whose notch is `notch`.
    DropWindow(IslandModel& model, NotchGeometry notch, Services services);
    ~DropWindow() override;

    IslandModel& model() const { return m_model; }
    const NotchGeometry& notch() const { return m_notch; }
    bool armed() const { return m_armed; }
    // Where the window stands (y up); none until a screen was there to place it on.
    std::optional<QRectF> frame() const { return m_frame; }
    DropView& view() const { return *m_view; }

    // Sizes and places the window for its state on the first screen; does
    // nothing while there is no screen.
    void place(bool expanded);

    // The window's size: expanded (a file drag over it), armed, or at rest
    // over the notch (a 170 × 22 strip without one).
    static QSizeF sizeFor(const NotchGeometry& notch, bool armed, bool expanded);
    // A size hanging from the top edge of `screen`, centred (y up).
    static QRectF frameOn(const QRectF& screen, QSizeF size);

    // The program's windows the strip may lie over (the islands'). A wheel
    // turned over the strip goes to the one beneath the pointer, as if turned
    // over it: over the pill or the music card it sets the player's volume.
    void setWindowsBelow(std::function<QList<QWidget*>()> windows);

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    void watchForDrags();
    // Whether the window leaves the screen at rest (nothing blends it).
    bool offScreenAtRest() const;

    IslandModel& m_model;
    NotchGeometry m_notch;
    Services m_services;
    DropView* m_view;
    bool m_armed = false;
    bool m_built = false;  // from now on it stands on the screen or off it as its state says
    std::optional<QRectF> m_frame;
    std::function<QList<QWidget*>()> m_windowsBelow;
};
