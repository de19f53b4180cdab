/*
 * Answers pointer questions from the recorded regions, searching from the last one back so that
 * the topmost wins. Clicks, drags and tooltips stop at that region, while scrolls pass through
 * those that take none.
 */
#include "ui/HitRegions.h"

// The pointer refers into the list, so it holds only until regions are added or cleared.
const HitRegions::Region* HitRegions::at(QPointF point) const {
    for (auto it = m_regions.crbegin(); it != m_regions.crend(); ++it)
        if (it->rect.contains(point)) return &*it;
    return nullptr;
}

const HitRegions::Region* HitRegions::named(const QString& name) const {
    // Searches in recording order: of two regions sharing a name, the first is found.
    for (const auto& region : m_regions)
        if (region.name == name) return &region;
    return nullptr;
}

bool HitRegions::click(QPointF point) const {
    const Region* region = at(point);
    if (!region) return false;
    // Copy first: the action may change what the view records next.
    const auto action = region->action;
    // A region without an action still takes the click, shielding what lies beneath.
    if (action) action();
    return true;
}

std::optional<HitRegions::Drag> HitRegions::dragAt(QPointF point) const {
    const Region* region = at(point);
    return region ? region->drag : std::nullopt;
}

bool HitRegions::scroll(QPointF point, const ScrollInput& input) const {
    for (auto it = m_regions.crbegin(); it != m_regions.crend(); ++it)
        if (it->scroll && it->rect.contains(point)) {
            const auto scroll = it->scroll;
            scroll(input);
            return true;
        }
    return false;
}

QString HitRegions::tooltip(QPointF point) const {
    const Region* region = at(point);
    return region ? region->tooltip : QString();
}
