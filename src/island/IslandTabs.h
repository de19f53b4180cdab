#pragma once

#include "model/IslandSection.h"

#include <QList>
#include <QPainter>
#include <QPointF>
#include <QString>

class HitRegions;
class IslandModel;

// The row of symbol buttons with which the user picks what a hovered island
// shows. Drawn only when two or more sections are offered. A click only
// records the choice in the model; the content rule and the root view's
// animation do the rest.
class IslandTabs {
public:
    // `sections` in order; `current` is drawn selected (the root view passes
    // the model's sections and shown section).
    IslandTabs(IslandModel& model, QList<IslandSection> sections, IslandSection current);

    // The symbol of each section's tab.
    static QString symbol(IslandSection section);

    bool isShown() const { return m_sections.size() >= 2; }
    // 22 × n + 4 × (n − 1) points for n tabs; 0 when not shown.
    double width() const;

    // Draws the row with its leading edge at `origin.x()`, each button taking
    // the full `height` from `origin.y()` and its plate centred in it, and
    // records one region per tab ("tab.<section>") when `hits` is given.
    void paint(QPainter& painter, QPointF origin, double height, HitRegions* hits) const;

    // What a click on a tab does: the model's chosen section becomes it.
    void select(IslandSection section) const;

private:
    IslandModel& m_model;
    QList<IslandSection> m_sections;
    IslandSection m_current;
};
