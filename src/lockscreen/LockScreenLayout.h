#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

class IslandModel;

// The geometry the lock-screen backdrop draws and the click handler tests
// against; both sides must agree, so it lives here once.
namespace LockScreenLayout {

// Whether the lyric words are out beside the cover on the display `display`.
bool wordsOut(const IslandModel& model, std::optional<quint32> display);

struct ButtonCentres {
    QPointF previous;
    QPointF play;
    QPointF next;
};
// The centres of the transport buttons on a screen of `size`, in its
// top-left-origin coordinates, with the words out (`revealed`) or not and
// the cover enlarged or not.
ButtonCentres buttonCentres(const QSizeF& size, bool revealed, bool enlarged);

// The cover's square on a screen of `size`, in the same coordinates and with
// the same choices as buttonCentres.
QRectF cover(const QSizeF& size, bool revealed, bool enlarged);
// The favourite button's square, in the cover's top-left corner.
QRectF favourite(const QRectF& cover);
// The square a transport button answers clicks in, around its centre.
QRectF button(const QPointF& centre);

}  // namespace LockScreenLayout
