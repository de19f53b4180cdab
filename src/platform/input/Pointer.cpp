/*
 * Keeps one rectangle per owner and emits watchedAreasChanged() only when a call really alters
 * what is stored.
 */
#include "platform/input/Pointer.h"

void Pointer::watchArea(const QObject* owner, const QRectF& area) {
    if (area.isEmpty()) {
        if (m_areas.remove(owner) == 0) return;
    } else {
        auto it = m_areas.find(owner);
        if (it != m_areas.end() && *it == area) return;
        m_areas.insert(owner, area);
    }
    emit watchedAreasChanged();
}
