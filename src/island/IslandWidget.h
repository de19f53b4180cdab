#pragma once

#include "island/IslandView.h"
#include "platform/Clock.h"

#include <QWidget>

#include <map>
#include <optional>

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
    void keepFramesComing(double t);
    void nextFrame();
    void updateIsland();
    QRect islandArea(double t) const;
    // The parts that move by themselves (the playing bars, a gliding title)
    // are repainted alone, each on its own schedule: one timer per interval,
    // none while nothing moves.
    void keepPartsMoving(double t);
    void moveParts(double interval);

    double now() const;

    Clock& m_clock;
    IslandView m_view;
    TimerHandle m_frames;
    QRect m_drawn;  // where the island was last drawn or asked to be
    double m_frameInterval = 0;
    std::map<double, TimerHandle> m_parts;
    std::optional<HitRegions::Drag> m_drag;
};
