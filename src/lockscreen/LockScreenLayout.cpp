/*
 * Works out the lock screen's rectangles and button centres from the screen's size, as fractions
 * of it plus fixed offsets. wordsOut decides from the current style, the spread and the model
 * whether the lyrics show on a display. Nothing is stored, but wordsOut and buttonCentres read the
 * style at each call, so drawing and hit testing agree only while it stays the same.
 */
#include "lockscreen/LockScreenLayout.h"

#include <algorithm>

#include "model/IslandModel.h"
#include "lockscreen/LockScreenStyle.h"
#include "platform/Host.h"
#include "platform/Screens.h"

namespace LockScreenLayout {

namespace {

double coverSide(const QSizeF& size, bool enlarged) { return (enlarged ? 0.56 : 0.42) * size.height(); }

QRectF square(const QPointF& centre, double side) {
    return QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side);
}

}  // namespace

bool wordsOut(const IslandModel& model, std::optional<quint32> display) {
    const LockScreenSpread spread = LockScreenSpreads::current();
    const LockScreenStyle style = LockScreenStyles::current();
    if (LockScreenStyles::wordsAlwaysOut(style) && model.lyrics() && model.lyrics()->isSynced) {
        if (spread == LockScreenSpread::everywhere) return true;
        const auto screens = Host::current().screens().all();
        // With no screens this is empty, and then only a call without a display matches it.
        const std::optional<quint32> first =
            screens.isEmpty() ? std::nullopt : std::optional<quint32>(screens.front().displayID);
        return display == first;
    }
    if (!model.coverRevealed()) return false;
    return spread == LockScreenSpread::everywhere || display == model.revealedDisplay();
}

ButtonCentres buttonCentres(const QSizeF& size, bool revealed, bool enlarged) {
    const double w = size.width();
    const double h = size.height();
    const double x = revealed ? 0.28 * w : 0.5 * w;
    const double side = coverSide(size, enlarged);
    const double extra = LockScreenStyles::current() == LockScreenStyle::vinyl ? 0.2 * side : 0.0;
    // At a height of 982, not enlarged, the side is 412.44 and y is 737.22; vinyl's extra 82.49
    // would give 819.71, which the 0.79 limit cuts to 775.78.
    const double y = std::min(0.79 * h, 0.5 * h + side / 2 + extra + 40);
    return {QPointF(x - 86, y), QPointF(x, y), QPointF(x + 86, y)};
}

QRectF cover(const QSizeF& size, bool revealed, bool enlarged) {
    const QPointF centre((revealed ? 0.28 : 0.5) * size.width(), 0.5 * size.height());
    return square(centre, coverSide(size, enlarged));
}

QRectF favourite(const QRectF& cover) { return QRectF(cover.x() + 12, cover.y() + 12, 38, 38); }

QRectF button(const QPointF& centre) { return square(centre, 46); }

}  // namespace LockScreenLayout
