/*
 * Takes the program into and out of the locked state. A lock, and a wake or display change during
 * it, leads to enterLockedState(), so that method may run several times in one lock; an unlock
 * leads to leaveLockedState(). Both set the model's flags and bring the window, the backdrop, the
 * click watcher and the wallpaper into line with them. Clicks return through handleClick(), which
 * asks the layout what was hit and then acts on the player or the model. The backdrop and the
 * click watcher are made at first use.
 */
#include "lockscreen/LockScreenController.h"

#include <QPointer>
#include <QWidget>

#include "base/ScanLog.h"
#include "base/SettingsKeys.h"
#include "lockscreen/LockScreenStyle.h"
#include "lockscreen/backdrop/LockScreenBackdrop.h"
#include "lockscreen/backdrop/LockScreenBackdropView.h"
#include "lockscreen/backdrop/LockScreenClick.h"
#include "lockscreen/backdrop/LockScreenLayout.h"
#include "lockscreen/wallpaper/ArtworkWallpaper.h"
#include "model/IslandModel.h"
#include "model/media/CoverFlip.h"
#include "platform/Clock.h"
#include "platform/UserDefaults.h"
#include "platform/machine/SystemLog.h"
#include "platform/screens/LockScreenSpace.h"
#include "platform/session/ScreenLock.h"

namespace {

// Min edges inside, max edges outside, as the desktop's rectangles count.
bool contains(const QRectF& r, const QPointF& p) {
    // QRectF::contains() counts both edges, so a point on the border of two displays would match
    // both. Here, with one display from 0 to 1440 and the next from 1440, x = 1440 belongs to the
    // second only.
    return p.x() >= r.left() && p.x() < r.left() + r.width() && p.y() >= r.top() && p.y() < r.top() + r.height();
}

}  // namespace

LockScreenController::LockScreenController(IslandModel& model, QWidget& window, Player player, Services services,
                                           QObject* parent)
    : QObject(parent), m_model(model), m_window(window), m_player(std::move(player)), m_services(services) {
    ScreenLock& lock = m_services.screenLock;
    // The player's favourite is no field of the model: the star is told.
    if (m_player.watchFavourite)
        m_player.watchFavourite(this, [this] {
            if (m_backdrop) m_backdrop->repaint();
        });
    connect(&lock, &ScreenLock::screenLocked, this, [this] { enterLockedState(); });
    connect(&lock, &ScreenLock::screensDidWake, this, [this] {
        if (!m_services.screenLock.isLocked()) return;
        ScanLog::write(QStringLiteral("backdrop: screens woke while locked — setting up again"));
        enterLockedState();
    });
    connect(&m_services.screens, &Screens::changed, this, [this] {
        if (!m_services.screenLock.isLocked()) return;
        ScanLog::write(QStringLiteral("backdrop: displays changed while locked — setting up again"));
        enterLockedState();
    });
    connect(&lock, &ScreenLock::screenUnlocked, this, [this] { leaveLockedState(); });
}

LockScreenController::~LockScreenController() = default;

// The screen is remembered even when there is no lock-screen space, because later backdrop updates
// are given it. A window placed during a lock is lifted here, without waiting for the next
// enterLockedState().
void LockScreenController::placed(const std::optional<ScreenInfo>& screen) {
    m_screen = screen;
    if (!m_services.lockScreenSpace.isAvailable())
        m_services.systemLog.write(
            QStringLiteral("Brimvale: lock-screen layer unavailable; island shows only while unlocked"));
    else if (m_services.screenLock.isLocked())
        m_services.lockScreenSpace.moveAboveLockScreen(m_window);
}

// Artwork has to be present by the first call: it decides whether a view factory is handed over,
// and later calls return the same backdrop. The factory reads the members again whenever it makes
// a view, so the artwork must still be there then.
LockScreenBackdrop& LockScreenController::backdrop() {
    if (m_backdrop) return *m_backdrop;
    LockScreenBackdrop::ViewFactory makeView;
    if (m_artwork)
        makeView = [this](IslandModel& model, quint32 display, QWidget& window) -> QWidget* {
            const Player& player = m_player;
            return new LockScreenBackdropView(model,
                                              {m_services.clock, m_services.screens, m_services.defaults, *m_artwork,
                                               m_words, m_beat, player.canFavourite, player.isFavourite},
                                              display, &window);
        };
    m_backdrop = std::make_unique<LockScreenBackdrop>(
        m_model,
        LockScreenBackdrop::Services{m_services.screens, m_services.defaults, m_services.windowServer,
                                     m_services.lockScreenSpace, m_beat, &m_services.screenLock},
        std::move(makeView));
    return *m_backdrop;
}

// The handler holds a guarded pointer, so a press delivered after the controller is gone does
// nothing.
LockScreenClick& LockScreenController::click() {
    if (!m_click)
        m_click = std::make_unique<LockScreenClick>(m_services.accessibility, m_services.pointer, m_services.screens,
                                                    [self = QPointer(this)](QPointF location, bool rightButton) {
                                                        if (self) self->handleClick(location, rightButton);
                                                    });
    return *m_click;
}

void LockScreenController::enterLockedState() {
    const auto& track = m_model.nowPlaying();
    // Only the first call of a lock records whether music was playing; a
    // wake or a change of displays while locked keeps that answer.
    if (!m_model.isLocked()) {
        // A known but paused track counts as no music. If music plays at the lock, is paused and
        // the screens then wake, this block is skipped and the answer stays true.
        const bool playing = track && track->isPlaying;
        m_model.setMusicOnLock(playing);
        m_services.wallpaper.setMusicOnLock(playing);
        if (!playing && track) ScanLog::write(QStringLiteral("lock: music paused — leaving the lock screen as it is"));
    }
    // Must come after the test above, which reads this flag to tell the first entry of a lock from
    // a repeated one.
    m_model.setIsLocked(true);
    m_model.setIsHovered(false);
    // Without the space the island stays in its own space and is seen only
    // while unlocked.
    if (m_services.lockScreenSpace.isAvailable()) m_services.lockScreenSpace.moveAboveLockScreen(m_window);
    // Repeated entries reset these too: a cover enlarged before the screens slept is back to size
    // after they wake.
    m_model.setCoverRevealed(false);
    m_model.setRevealedDisplay(std::nullopt);
    m_model.setCoverEnlarged(false);
    // Comes after the music answer is stored in the model, since the backdrop decides from it
    // whether to show.
    backdrop().update(true, m_screen);
    click().start();
    if (!m_model.nowPlaying()) {
        if (m_services.wallpaper.isEnabled()) ScanLog::write(QStringLiteral("wallpaper: locked with nothing playing"));
    } else {
        // The track is copied into the call, so the wallpaper gets the one known now even if the
        // model moves on before it runs. Whether anything is shown is left to apply().
        m_services.clock.onMain(
            [wallpaper = &m_services.wallpaper, playing = *m_model.nowPlaying()] { wallpaper->apply(playing, true); });
    }
}

void LockScreenController::leaveLockedState() {
    // Once this is false handleClick() ignores presses, and the next lock counts as a first entry
    // that records the music anew.
    m_model.setIsLocked(false);
    m_model.setCoverRevealed(false);
    m_model.setRevealedDisplay(std::nullopt);
    m_model.setCoverEnlarged(false);
    // The member is used rather than click(), so an unlock with no watcher made does not create
    // one just to stop it.
    if (m_click) m_click->stop();
    m_services.lockScreenSpace.returnToCurrentSpace(m_window);
    if (m_backdrop) m_backdrop->update(false, m_screen);
    // The covers drawn at the lock screen's sizes go with it.
    if (m_artwork) m_artwork->release();
    // With the desktop setting off, restore() is called. With it on and a track known, the cover
    // is applied again as unlocked, so the music answer from the lock no longer counts; with no
    // track, neither happens.
    if (!Settings::artworkWallpaperDesktop.read(m_services.defaults, false))
        m_services.wallpaper.restore();
    else if (m_model.nowPlaying())
        m_services.clock.onMain(
            [wallpaper = &m_services.wallpaper, playing = *m_model.nowPlaying()] { wallpaper->apply(playing, false); });
}

// `location` is a desktop point (y up); it becomes a point of the clicked
// display, from its top-left corner, which is how the lock screen is laid out.
void LockScreenController::handleClick(QPointF location, bool rightButton) {
    // The same conditions the backdrop needs: without music at the lock or a track there is no
    // cover to click.
    if (!m_model.isLocked() || !m_model.musicOnLock() || !m_model.nowPlaying()) return;

    // Kept for the whole call, because `display` points into this list.
    const auto screens = m_services.screens.all();
    const ScreenInfo* display = nullptr;
    for (const auto& screen : screens)
        if (contains(screen.frame, location)) {
            display = &screen;
            break;
        }
    // A point in a gap between displays belongs to none and is dropped.
    if (!display) return;
    const QRectF& frame = display->frame;
    // Flips y as well as shifting. For a frame at (1440, 0) of 1920 by 1080, a click at (1500,
    // 1000) becomes (60, 80): 80 points below the top edge.
    const QPointF local(location.x() - frame.x(), frame.y() + frame.height() - location.y());

    // The layout the backdrop draws on that display.
    const std::optional<quint32> number = display->isNumbered ? std::optional(display->displayID) : std::nullopt;
    const bool words = LockScreenLayout::wordsOut(m_model, m_services.defaults, screens, number);
    // Has to describe the same state as the drawing, or clicks would be matched against places
    // where nothing is seen. A player without the favourite callback counts as having no star.
    const LockScreenLayout::Scene scene{frame.size(), words, m_model.coverEnlarged(),
                                        LockScreenStyles::current(m_services.defaults),
                                        m_player.canFavourite && m_player.canFavourite()};
    using Hit = LockScreenLayout::Hit;
    switch (LockScreenLayout::hitTest(scene, local, rightButton)) {
    case Hit::favourite:
        // A player that answers at once redraws the star now; one that
        // answers later, when its modes change.
        if (m_player.toggleFavourite) m_player.toggleFavourite();
        if (m_backdrop) m_backdrop->repaint();
        ScanLog::write(QStringLiteral("click: lock screen like"));
        return;
    case Hit::previous: return skip(-1);
    case Hit::next: return skip(1);
    case Hit::play:
        if (m_player.playPause) m_player.playPause();
        ScanLog::write(QStringLiteral("click: lock screen play/pause"));
        return;
    case Hit::none:
        ScanLog::write(QString::asprintf("click: %s at %.0f,%.0f missed the cover",
                                         rightButton ? "right-click" : "click", local.x(), local.y()));
        return;
    // Only a hit on the cover goes on below the switch: the right button turns the words on or
    // off, the other changes the size.
    case Hit::cover: break;
    }
    // Goes by what the clicked display shows, not by the model's flag alone. Where the words are
    // not out, they are revealed for that display's number, replacing the one stored before, and
    // an enlarged cover returns to size.
    if (rightButton) {
        if (words) {
            m_model.setCoverRevealed(false);
            m_model.setRevealedDisplay(std::nullopt);
        } else {
            m_model.setCoverRevealed(true);
            m_model.setRevealedDisplay(number);
            m_model.setCoverEnlarged(false);
        }
        backdrop().update(true, m_screen);
        ScanLog::write(QStringLiteral("click: cover right-clicked on ") + display->name + QStringLiteral(" — ") +
                       (m_model.coverRevealed() ? QStringLiteral("showing") : QStringLiteral("hiding")) +
                       QStringLiteral(" the words"));
        return;
    }
    // One flag with no display number, unlike the words, so the size is not tied to the display
    // that was clicked.
    m_model.setCoverEnlarged(!m_model.coverEnlarged());
    ScanLog::write(QStringLiteral("click: cover ") +
                   (m_model.coverEnlarged() ? QStringLiteral("enlarged") : QStringLiteral("back to size")));
}

// The direction is announced first, so the coming cover change turns the right way.
void LockScreenController::skip(int delta) {
    // CoverFlip::begin() takes delta as its direction if the change starts within 4 seconds; a
    // back skip whose cover comes after 5 seconds moves with direction 1 instead. An announcement
    // that no change follows simply grows too old.
    m_services.covers.expected = CoverFlip::Expectation{delta, m_services.clock.now()};
    if (m_player.skip) m_player.skip(delta);
    ScanLog::write(QStringLiteral("click: lock screen skipped ") +
                   (delta < 0 ? QStringLiteral("back") : QStringLiteral("forward")));
}
