#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <functional>

#include "platform/input/ScrollEvent.h"

// The island panel's window on this desktop: frameless, always on top,
// clear, never taking the keyboard focus, shaped to the island so that the
// pointer passes through everywhere else. It knows nothing of the island's
// rules: the panel places it (in the desktop's y-up screen coordinates),
// gives it the view that draws the island, tells it the island's outline and
// whether to take mouse events, and gets its mouse events back in the
// desktop's window coordinates (y up).
//
// The island as drawn takes the pointer even while the panel ignores mouse
// events (the closed island, until the pointer reaches it): a pointer put
// onto it at once (warped, or moved to a point by a remote desktop or a
// tablet) makes no raw motion, and the window's own enter and motion events
// are then the only news of it. That keeps only the island's own pixels from
// the applications below, where a pointer opens the island anyway.
class IslandWindow : public QWidget {
    Q_OBJECT
public:
    struct Handlers {
        std::function<void(QPointF windowPoint)> mouseDown;
        std::function<void()> mouseUp;
        // True when the event was taken; otherwise it goes on as usual.
        std::function<bool(const ScrollEvent& event)> scrolled;
    };

    static constexpr int kWidth = 900;
    static constexpr int kHeight = 420;

    IslandWindow();

    void setHandlers(Handlers handlers) { m_handlers = std::move(handlers); }

    // Moves the window to `frame` (y up); `firstHeight` is the first screen's height.
    void place(const QRectF& frame, double firstHeight);

    // The panel's word on whether it takes mouse events; the window's input
    // region is the island as drawn either way (above).
    bool ignoresMouseEvents() const { return m_ignoresMouseEvents; }
    void setIgnoresMouseEvents(bool ignores);

    // The island's outline in the window (Qt's coordinates, y down): the
    // window takes the pointer only there. island() is its bounding rectangle.
    QRectF island() const { return m_outline.boundingRect(); }
    const QPainterPath& outline() const { return m_outline; }
    void setIsland(const QPainterPath& outline);

    // The view that draws the island, filling the window; replaces (and
    // deletes) the one before. The window draws nothing itself. Presses on
    // the view reach the mouseDown handler before the view acts on them.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

    void orderFront();
    void orderOut();

    // The window has the keyboard (it never asks for it).
    bool isKey() const { return isActiveWindow(); }
    // Whether a text field in the window is being edited.
    bool isEditingText() const;
    // Gives up the keyboard.
    void resignKey();

    // The window server's number for the window.
    quint32 windowNumber() { return quint32(winId()); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void applyInputFlag();
    void reportMouseDown(QPointF qtPoint);

    Handlers m_handlers;
    QPointer<QWidget> m_content;
    QPainterPath m_outline;
    bool m_shaped = false;
    // Whether any of the island is drawn in the window: with none, the
    // window lets the pointer through everywhere.
    bool m_drawn = false;
    bool m_ignoresMouseEvents = true;
};
