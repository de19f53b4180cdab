#pragma once

#include <QPointF>
#include <QRectF>
#include <QWidget>
#include <functional>

#include "platform/ScrollEvent.h"

// The island panel's window on this desktop: frameless, always on top,
// clear, never taking the keyboard focus, shaped to the island so that the
// pointer passes through everywhere else. It knows nothing of the island's
// rules: the panel places it (in the desktop's y-up screen coordinates),
// tells it where the island is and whether to take mouse events, and gets
// its mouse events back in the desktop's window coordinates (y up).
class IslandWindow : public QWidget {
    Q_OBJECT
public:
    // Draws the island; `island` is its rectangle in the window (Qt's
    // coordinates, y down). The island's root view slots in here.
    using Painter = std::function<void(QPainter& painter, const QRectF& island)>;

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

    bool ignoresMouseEvents() const { return m_ignoresMouseEvents; }
    void setIgnoresMouseEvents(bool ignores);

    // Where the island is in the window (y down); the window takes the
    // pointer only there.
    QRectF island() const { return m_island; }
    void setIsland(const QRectF& island);

    // Until a painter is set the window draws the plain outline.
    void setPainter(Painter painter);
    // A black rounded shape of the island's size.
    static void paintOutline(QPainter& painter, const QRectF& island);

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
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void applyInputFlag();

    Handlers m_handlers;
    Painter m_painter;
    QRectF m_island;
    bool m_shaped = false;
    bool m_ignoresMouseEvents = true;
};
