#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

#include "lockscreen/LockScreenStyle.h"
#include "platform/screens/Screens.h"

class IslandModel;
class UserDefaults;

// The geometry the lock-screen backdrop draws and the click handler tests
// against; both sides must agree, so it lives here once.
namespace LockScreenLayout {

// Whether the lyric words are out beside the cover on the display `display`,
// with the style and spread the settings hold now. `screens` are the
// displays in the desktop's order: on one screen, words that are always out
// show on the first.
bool wordsOut(const IslandModel& model, const UserDefaults& defaults, const QList<ScreenInfo>& screens,
              std::optional<quint32> display);
// The same rule on its inputs alone: `syncedLyrics` when lyrics are known
// and synced, `firstScreen` the number of the desktop's first screen (none
// without screens or number). Two absent numbers count as the same display.
bool wordsOut(LockScreenStyle style, LockScreenSpread spread, bool syncedLyrics, bool coverRevealed,
              std::optional<quint32> revealedDisplay, std::optional<quint32> firstScreen,
              std::optional<quint32> display);

struct ButtonCentres {
    QPointF previous;
    QPointF play;
    QPointF next;
};
// The centres of the transport buttons on a screen of `size`, in its
// top-left-origin coordinates, with the words out (`revealed`) or not, the
// cover enlarged or not, in the backdrop's `style`.
ButtonCentres buttonCentres(const QSizeF& size, bool revealed, bool enlarged, LockScreenStyle style);

// The cover's square on a screen of `size`, in the same coordinates and with
// the same choices as buttonCentres.
QRectF cover(const QSizeF& size, bool revealed, bool enlarged);
// The favourite button's square, in the cover's top-left corner.
QRectF favourite(const QRectF& cover);
// The square a transport button answers clicks in, around its centre.
QRectF button(const QPointF& centre);

// What a click on one display's backdrop lands on, first hit first.
enum class Hit { favourite, previous, play, next, cover, none };

// Everything of a display's backdrop that places its cover and buttons.
struct Scene {
    QSizeF size;                 // the display's size
    bool wordsOut = false;       // wordsOut() for that display
    bool coverEnlarged = false;  // the model's; no enlargement while the words are out
    LockScreenStyle style = LockScreenStyle::constellation;
    bool canFavourite = false;  // the star is drawn
};

// The one hit test of the backdrop, for the click handler and the view:
// `local` is from the display's top-left, y down. The star and the three
// buttons take the left button only; the cover takes either; anything else
// is Hit::none.
Hit hitTest(const Scene& scene, const QPointF& local, bool rightButton);

}  // namespace LockScreenLayout
