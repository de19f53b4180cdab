#pragma once

#include "ui/ScrollInput.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>

// The clickable places of a drawn frame: each a named rectangle with an
// action and a tooltip. A view records them while it paints; whoever hosts
// the view asks them what lies under the pointer. Later regions lie on top.
class HitRegions {
public:
    struct Region {
        QString name;  // how tests and hosts find it ("tab.files", "caffeine")
        QRectF rect;
        QString tooltip;
        std::function<void()> action;
        // What a scroll over the region does; none lets the scroll through
        // to whatever hosts the view.
        std::function<void(const ScrollInput&)> scroll = {};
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
    // Hands the scroll to the topmost region under the point that takes
    // scrolls; false when none does.
    bool scroll(QPointF point, const ScrollInput& input) const;
    // The tooltip of the region under the point; empty when there is none.
    QString tooltip(QPointF point) const;

private:
    QList<Region> m_regions;
};
