#pragma once

#include "island/IslandPresentation.h"
#include "island/IslandView.h"
#include "model/NotchGeometry.h"

#include <QImage>
#include <QSize>

class CardPainters;
class IslandModel;

// One island of the settings window's previews: the island's own view, drawn
// with the program's card painters, over a preview model (which reads the
// remembered settings but never writes them). It shows the presentation the
// pane hands it, so a style is seen before it is chosen, and has no display:
// it opens whenever its model is hovered. Main thread only.
class IslandPreview {
public:
    // `model` and `cards` must outlive the preview.
    IslandPreview(IslandModel& model, NotchGeometry notch, const CardPainters& cards);

    // Floating or attached, hidden while idle or not: taken at once, without
    // the spring of a change of content.
    void setPresentation(const IslandPresentation& presentation);

    // The island at frame time t hanging in a clear host of that size.
    QImage picture(double t, QSize host);
    // Draws the island at frame time t hanging from the top of a host of
    // that size, with the painter's transform (a stage scales it down).
    void paint(QPainter& painter, const QSizeF& host, double t) { m_view.paint(painter, host, t); }
    // Takes note of the model's state as of frame time t (a change starts
    // the island's spring from there); hosts call it when the model changes.
    void sync(double t) { m_view.sync(t); }
    // For pacing the frames: whether and how the island moves.
    const IslandView& view() const { return m_view; }

private:
    IslandView m_view;
};
