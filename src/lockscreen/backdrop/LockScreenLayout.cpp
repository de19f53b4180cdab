/*
 * Places the cover, the star and the transport buttons from the screen's size alone, and decides
 * whether the lyric words are out, which moves the whole group from the middle to the left.
 * hitTest() rebuilds the squares with the same functions that give the positions for drawing, so a
 * changed fraction or offset moves both at once. Nothing is stored between calls.
 */
#include "lockscreen/backdrop/LockScreenLayout.h"

#include <algorithm>

#include "lockscreen/LockStyle.h"
#include "model/IslandModel.h"

namespace LockScreenLayout {

namespace {

// Taken from the height only: on a screen 1000 high the side is 420, or 560 enlarged.
double coverSide(const QSizeF& size, bool enlarged) { return (enlarged ? 0.56 : 0.42) * size.height(); }

QRectF square(const QPointF& centre, double side) {
    return QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side);
}

}  // namespace

bool wordsOut(const IslandModel& model, const UserDefaults& defaults, const QList<ScreenInfo>& screens,
              std::optional<quint32> display) {
    std::optional<quint32> first;
    if (!screens.isEmpty() && screens.front().isNumbered) first = screens.front().displayID;
    return wordsOut(LockScreenStyles::current(defaults), LockScreenSpreads::current(defaults),
                    model.lyrics() && model.lyrics()->isSynced, model.coverRevealed(), model.revealedDisplay(), first,
                    display);
}

bool wordsOut(LockScreenStyle style, LockScreenSpread spread, bool syncedLyrics, bool coverRevealed,
              std::optional<quint32> revealedDisplay, std::optional<quint32> firstScreen,
              std::optional<quint32> display) {
    // Such a style ignores coverRevealed once synced lyrics are there: with the words kept to one
    // screen, a reveal on another display does not bring them out there. Without synced lyrics it
    // follows the reveal like the other styles.
    if (LockStyle::of(style).wordsAlwaysOut && syncedLyrics)
        return spread == LockScreenSpread::everywhere || display == firstScreen;
    if (!coverRevealed) return false;
    return spread == LockScreenSpread::everywhere || display == revealedDisplay;
}

ButtonCentres buttonCentres(const QSizeF& size, bool revealed, bool enlarged, LockScreenStyle style) {
    const double w = size.width();
    const double h = size.height();
    const double x = revealed ? 0.28 * w : 0.5 * w;
    const double side = coverSide(size, enlarged);
    const double extra = LockStyle::of(style).buttonsDrop * side;
    // The row sits 40 below the cover plus the style's drop, but no lower than 0.79 of the height.
    // At height 1000 with no drop, y is 500 + 210 + 40 = 750; enlarged, 820 is capped to 790.
    const double y = std::min(0.79 * h, 0.5 * h + side / 2 + extra + 40);
    return {QPointF(x - 86, y), QPointF(x, y), QPointF(x + 86, y)};
}

// The 0.28 and 0.5 must match those in buttonCentres(), or the buttons would no longer be centred
// under the cover.
QRectF cover(const QSizeF& size, bool revealed, bool enlarged) {
    const QPointF centre((revealed ? 0.28 : 0.5) * size.width(), 0.5 * size.height());
    return square(centre, coverSide(size, enlarged));
}

QRectF favourite(const QRectF& cover) { return QRectF(cover.x() + 12, cover.y() + 12, 38, 38); }

QRectF button(const QPointF& centre) { return square(centre, 46); }

namespace {

// Min edges inside, max edges outside, as the desktop's rectangles count.
bool inside(const QRectF& r, const QPointF& p) {
    // Unlike QRectF::contains(), the far edges are out: a button centred at x = 800 takes 777 but
    // not 823.
    return p.x() >= r.left() && p.x() < r.left() + r.width() && p.y() >= r.top() && p.y() < r.top() + r.height();
}

}  // namespace

Hit hitTest(const Scene& scene, const QPointF& local, bool rightButton) {
    // Used for both the cover and the buttons below, so the two are placed for the same cover
    // size.
    const bool enlarged = scene.coverEnlarged && !scene.wordsOut;
    const QRectF coverSquare = cover(scene.size, scene.wordsOut, enlarged);
    // Order matters: the star lies within the cover, and a capped button row can overlap its lower
    // edge, so the cover is tested last. A right click skips these and on the star counts as the
    // cover.
    if (!rightButton) {
        if (scene.canFavourite && inside(favourite(coverSquare), local)) return Hit::favourite;
        const ButtonCentres centres = buttonCentres(scene.size, scene.wordsOut, enlarged, scene.style);
        if (inside(button(centres.previous), local)) return Hit::previous;
        if (inside(button(centres.play), local)) return Hit::play;
        if (inside(button(centres.next), local)) return Hit::next;
    }
    return inside(coverSquare, local) ? Hit::cover : Hit::none;
}

}  // namespace LockScreenLayout
