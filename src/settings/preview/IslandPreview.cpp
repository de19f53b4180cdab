#include "settings/preview/IslandPreview.h"

#include "island/IslandSnapshots.h"

IslandPreview::IslandPreview(IslandModel& model, NotchGeometry notch, const CardPainters& cards)
    : m_view(model, notch, std::nullopt, cards) {}

void IslandPreview::setPresentation(const IslandPresentation& presentation) { m_view.setPresentation(presentation); }

QImage IslandPreview::picture(double t, QSize host) { return IslandSnapshots::render(m_view, t, host); }
