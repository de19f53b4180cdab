/*
 * Works out one display's layout and layer switches from the view's size, the frame's snapshot and
 * the style's row. Whether the words are out is settled first, because the enlargement, the
 * cover's side and centre and the captions depend on it. Without artwork it returns after the
 * flags and holes, leaving the squares and text anchors empty.
 */
#include "lockscreen/backdrop/BackdropGeometry.h"

#include <algorithm>

#include "lockscreen/LockStyle.h"
#include "lockscreen/backdrop/LockScreenLayout.h"

BackdropGeometry BackdropGeometry::compute(const QSizeF& size, const BackdropSnapshot& s, LockScreenStyle style,
                                           std::optional<quint32> firstScreenId, std::optional<quint32> displayId) {
    const LockStyle& row = LockStyle::of(style);
    const double w = size.width();
    const double h = size.height();
    BackdropGeometry g;
    // A view with a display id is not main when the first screen's id is unknown.
    g.isMain = !displayId || (firstScreenId && *firstScreenId == *displayId);
    const std::optional<quint32> display = displayId ? displayId : firstScreenId;
    g.wordsOut = LockScreenLayout::wordsOut(style, s.spread, s.lyricsSynced, s.coverRevealed, s.revealedDisplay,
                                            firstScreenId, display);
    g.enlarged = s.coverEnlarged && !g.wordsOut;
    g.side = (g.enlarged ? 0.56 : 0.42) * h;
    g.centre = QPointF((g.wordsOut ? 0.28 : 0.5) * w, 0.5 * h);
    // Just right of a cover of side 0.42 × H at 0.28 × W, and 110 points more.
    g.wordsFrom = w > 0 ? std::min(0.8, (0.28 * w + 0.21 * h + 110) / w) : 0.03;

    g.background = s.hasArtwork;
    g.blobs = s.hasPalette && row.blobs();
    // Shared by the words beside the cover and the sung line below it, which exclude each other
    // through wordsOut.
    const bool singable = s.lyricsSynced && s.lyricLines > 0 && s.hasTrack;
    g.words = g.wordsOut && singable;
    g.coverGroup = s.hasArtwork;

    g.holes = g.isMain;
    // Sized at the origin, then moved to its centre. At 1512 × 982 it is about 363 × 157 around
    // (756, 864); the 380 cap takes over from a width of about 1584.
    g.lowerHole = {QRectF(QPointF(0, 0), QSizeF(std::min(0.24 * w, 380.0), 0.16 * h)), 24};
    g.lowerHole.ellipse.moveCenter(QPointF(0.5 * w, 0.88 * h));
    g.upperHole = {QRectF(QPointF(0, 0), QSizeF(std::min(0.3 * w, 460.0), 0.22 * h)), 28};
    g.upperHole.ellipse.moveCenter(QPointF(0.5 * w, 0.14 * h));

    if (!g.coverGroup) return g;
    g.cover = LockScreenLayout::cover(size, g.wordsOut, g.enlarged);
    const auto centres = LockScreenLayout::buttonCentres(size, g.wordsOut, g.enlarged, style);
    g.previous = LockScreenLayout::button(centres.previous);
    g.play = LockScreenLayout::button(centres.play);
    g.next = LockScreenLayout::button(centres.next);
    if (s.canFavourite) g.star = LockScreenLayout::favourite(g.cover);
    // The leading edge is at 0.36 × W, so the text's box ends at 0.96 × W.
    if (row.cover == LockStyle::Cover::title) g.posterTitle = Anchor{{0.36 * w, g.centre.y() + 0.18 * g.side}, 0.6 * w};
    // 98 points below the cover's lower edge: at H = 1000 with side 420, y is 500 + 210 + 98 =
    // 808.
    if (row.caption == LockStyle::Caption::title && !g.wordsOut)
        g.minimalTitle = Anchor{{g.centre.x(), g.centre.y() + g.side / 2 + 98}, 0.5 * w};
    if (row.caption == LockStyle::Caption::sungLine && !g.wordsOut && singable)
        g.sungLine = Anchor{{0.5 * w, g.centre.y() + g.side / 2 + 90}, 0.52 * w};
    return g;
}
