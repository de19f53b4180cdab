#pragma once

#include "island/IslandView.h"
#include "platform/Clock.h"
#include "ui/FrameClock.h"

#include <QWidget>

#include <map>
#include <optional>
#include <vector>

// The widget an island panel (or the settings preview) hosts: it draws an
// IslandView at the clock's present moment, redraws when the model, the
// presentation or a registered view changes, asks for frames while an
// animation runs, and hands clicks and tooltips to the regions of the last
// frame. A press on a region that takes drags follows the pointer until
// the release; a drag whose release never comes (the window lost the mouse,
// was hidden or went away) is cancelled. Its background is clear; only the
// island is drawn.
class UserDefaults;

class IslandWidget : public QWidget {
    Q_OBJECT
public:
    IslandWidget(IslandModel& model, NotchGeometry notch, std::optional<quint32> display, Clock& clock,
                 const CardPainters& cards, QWidget* parent = nullptr);
    ~IslandWidget() override;

    IslandView& view() { return m_view; }
    void setNotch(const NotchGeometry& notch);
    // A new presentation, drawn at once.
    void setPresentation(const IslandPresentation& presentation);
    // Takes the presentation the settings choose, now and whenever they change.
    void followSettings(const UserDefaults& defaults);
    // The island's outline as drawn at the host clock's present moment.
    QPainterPath outline() const;
    // Whether a drag runs from a press on the island.
    bool isDragging() const { return m_drag.has_value(); }
    // Ends the drag under way without its release.
    void cancelDrag();
    // How many repaints the island has asked for (whole or of its moving
    // parts): its frames, counted.
    quint64 framesAsked() const { return m_framesAsked; }
    // The paints done since the last call, and the median time one took (in
    // milliseconds, of the last kPaintsTimed): what the running island costs.
    struct Paints {
        quint64 count = 0;
        double medianMs = 0;
    };
    Paints takePaints();

signals:
    // The island may have moved or changed shape: the model or the island's
    // settings changed, or an animation frame is due.
    void islandMoved();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;

private:
    void modelChanged();
    // The whole island repainted now, or at the next tick when a frame was
    // drawn less than a display frame ago.
    void repaintSoon();
    void updateIsland();
    QRect islandArea(double t) const;
    // One frame clock for the island: whatever moves asks for frames at its
    // own interval (the island while it springs, each moving part of a card),
    // and one timer ticks when the earliest is due, never sooner than a
    // display frame after the last tick; a tick repaints the union of what
    // has come due. None is set while nothing moves.
    void schedule(double t);
    // The same with the moving parts at t already known.
    void schedule(double t, const std::vector<CardRegistry::Motion>& moving);
    void tick();

    // The frame time at present; a step of the wall clock found on the way
    // is handed to the view first.
    double now();

    Clock& m_clock;
    FrameClock m_frames;
    IslandView m_view;
    TimerHandle m_tick;
    QRect m_drawn;                        // where the island was last drawn or asked to be
    double m_tickAt = 0;                  // monotonic: when the tick set runs
    double m_lastFrame = -1e9;            // monotonic: when a repaint was last asked for
    std::optional<double> m_wholeDue;     // monotonic: the island's next whole frame while it moves
    bool m_repaintAsked = false;          // a whole repaint waits for the next tick
    bool m_ticking = false;               // a tick paints its parts now
    std::map<double, double> m_partsDue;  // a part's interval → its next frame (monotonic)
    quint64 m_framesAsked = 0;
    static constexpr std::size_t kPaintsTimed = 4096;
    quint64 m_paints = 0;
    std::vector<double> m_paintMs;  // the latest paints' times, oldest overwritten
    std::optional<HitRegions::Drag> m_drag;
};
