#pragma once

#include "ui/ScrollInput.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

// The clickable places of a drawn frame: each a named rectangle with an
// action and a tooltip. A view records them while it paints; whoever hosts
// the view asks them what lies under the pointer. Later regions lie on top.
class HitRegions {
public:
    // A region that follows the pointer from a press to its release, wherever
    // the pointer goes meanwhile (points in the host's coordinates). A press
    // without movement is a drag of no length. `cancel` ends a drag that
    // never sees its release (the window lost the mouse on the way).
    struct Drag {
        std::function<void(QPointF)> press;
        std::function<void(QPointF)> move;
        std::function<void(QPointF)> release;
        std::function<void()> cancel;
    };

    struct Region {
        QString name;  // how tests and hosts find it ("tab.files", "caffeine")
        QRectF rect;
        QString tooltip;
        std::function<void()> action;
        // What a scroll over the region does; none lets the scroll through
        // to whatever hosts the view.
        std::function<void(const ScrollInput&)> scroll = {};
        // What a press on the region starts; none makes a press a click.
        std::optional<Drag> drag = {};
    };

    void clear() { m_regions.clear(); }
    void add(Region region) { m_regions.append(std::move(region)); }
    const QList<Region>& regions() const { return m_regions; }

    // The topmost region containing the point, or none.
    const Region* at(QPointF point) const;
    // The region with that name, or none.
    const Region* named(const QString& name) const;
    // Runs the action of the region under the point; false when there is none.
    bool click(QPointF point) const;
    // The drag a press at the point starts: the topmost region's there, when
    // it takes drags; none otherwise (the press is then a click).
    std::optional<Drag> dragAt(QPointF point) const;
    // Hands the scroll to the topmost region under the point that takes
    // scrolls; false when none does.
    bool scroll(QPointF point, const ScrollInput& input) const;
    // The tooltip of the region under the point; empty when there is none.
    QString tooltip(QPointF point) const;

private:
    QList<Region> m_regions;
};
