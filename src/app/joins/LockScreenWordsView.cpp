/*
 * Draws each frame with a painter object made for that call and filled from the arguments. Only
 * the clock is kept between frames.
 */
#include "app/joins/LockScreenWordsView.h"

#include "lyrics/views/ConstellationView.h"
#include "lyrics/views/KineticTypeView.h"
#include "media/views/PaletteBackdrop.h"

void LockScreenWordsView::paintBlobs(QPainter& painter, const QRectF& frame, const ArtworkPalette& palette,
                                     double t) const {
    PaletteBackdrop(palette).paint(painter, frame, t);
}

void LockScreenWordsView::paintWords(QPainter& painter, const QRectF& frame, const Words& words, double t) const {
    // The constellation alone takes the span and arrival; any other renderer value falls through
    // to kinetic type, which takes leading, design and glow instead.
    if (words.renderer == Renderer::constellation) {
        ConstellationView view;
        view.lyrics = words.lyrics;
        view.track = words.track;
        view.palette = words.palette;
        view.spanLower = words.spanLower;
        view.spanUpper = words.spanUpper;
        view.arrival = words.arrival;
        view.paint(painter, frame, m_clock, t);
        return;
    }
    KineticTypeView view;
    view.lyrics = words.lyrics;
    view.track = words.track;
    view.palette = words.palette;
    view.leading = words.leading;
    view.design = words.design;
    view.glow = words.glow;
    view.paint(painter, frame, m_clock, t);
}
