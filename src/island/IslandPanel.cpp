#include "island/IslandPanel.h"

#include <QPointer>
#include <algorithm>
#include <cmath>

#include "base/ScanLog.h"
#include "face/Unlocker.h"
#include "model/IslandModel.h"
#include "island/IslandWidget.h"
#include "island/IslandWindow.h"
#include "platform/LockScreenSpace.h"
#include "lockscreen/ArtworkWallpaper.h"
#include "lockscreen/CoverFlip.h"
#include "lockscreen/LockScreenBackdrop.h"
#include "lockscreen/LockScreenClick.h"
#include "lockscreen/LockScreenLayout.h"
#include "media/ActivePlayer.h"
#include "media/MusicVolume.h"
#include "media/PlayerModes.h"
#include "platform/Host.h"
#include "platform/Pointer.h"
#include "platform/ScreenLock.h"
#include "platform/SystemLog.h"
#include "platform/UserDefaults.h"

namespace {

// Min edges inside, max edges outside, as the desktop's rectangles count.
bool contains(const QRectF& r, const QPointF& p) {
    return p.x() >= r.left() && p.x() < r.left() + r.width() && p.y() >= r.top() && p.y() < r.top() + r.height();
}

QRectF square(const QPointF& centre, double side) {
    return QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side);
}

double firstScreenHeight() {
    const auto screens = Host::current().screens().all();
    return screens.isEmpty() ? 0 : screens.front().frame.height();
}

Clock& hostClock() { return Host::current().clock(); }

}  // namespace

IslandPanel::IslandPanel(IslandModel& model, ActivePlayer& player, MusicVolume& volume,
                         std::optional<ScreenInfo> mirroring, ArtworkWallpaper& wallpaper, CoverFlip& covers,
                         const CardPainters& cards)
    : m_model(model),
      m_player(player),
      m_volume(volume),
      m_wallpaper(wallpaper),
      m_covers(covers),
      m_cards(cards),
      m_mirrorScreen(std::move(mirroring)),
      m_window(std::make_unique<IslandWindow>()) {
    const QPointer<IslandPanel> self(this);
    m_window->setHandlers({
        [self](QPointF point) {
            if (self) self->mouseDown(point);
        },
        [self] {
            if (self) self->mouseUp();
        },
        [self](const ScrollEvent& event) { return self && self->scrollWheel(event); },
    });
    startTrackingMouse();
    if (m_mirrorScreen)
        place(*m_mirrorScreen);
    else
        watchLockState();
}

IslandPanel::~IslandPanel() {
    for (const auto& monitor : m_monitors) disconnect(monitor);
    if (m_leaveTask) m_leaveTask->cancel();
}

void IslandPanel::followBuiltInDisplay(const std::optional<ScreenInfo>& screen) {
    std::optional<ScreenInfo> display = screen;
    if (!display) {
        const auto screens = Host::current().screens().all();
        if (!screens.isEmpty()) display = screens.front();
    }
    if (!display) {
        orderOut();
        return;
    }
    place(*display);

    if (!LockScreenSpace::isAvailable())
        Host::current().systemLog().write(
            QStringLiteral("Brimvale: lock-screen layer unavailable; island shows only while unlocked"));
    else if (Unlocker::isScreenLocked(Host::current().screenLock()))
        LockScreenSpace::moveAboveLockScreen(*m_window);
}

void IslandPanel::place(const ScreenInfo& screen) {
    m_notch = NotchGeometry::of(screen);
    m_islandScreen = screen;
    const QRectF& display = screen.frame;
    m_frame = QRectF(display.center().x() - kWidth / 2, display.y() + display.height() - kHeight, kWidth, kHeight);
    m_window->place(m_frame, firstScreenHeight());
    installContentView();
    m_window->orderFront();
}

// Made anew at each placement, so the view gets the display's notch and
// identifier. The window's shape follows the island as the view draws it, so
// while the island springs open the pointer reaches it where it is drawn.
void IslandPanel::installContentView() {
    auto* view = new IslandWidget(m_model, m_notch, displayID(), hostClock(), m_cards);
    view->followSettings(Host::current().defaults());
    m_window->setContent(view);
    connect(view, &IslandWidget::islandMoved, this, [this] { refreshIsland(); });
    refreshIsland();
}

void IslandPanel::orderOut() { m_window->orderOut(); }

bool IslandPanel::isShown() const { return m_window->isVisible(); }

bool IslandPanel::ignoresMouseEvents() const { return m_window->ignoresMouseEvents(); }

std::optional<quint32> IslandPanel::displayID() const {
    std::optional<quint32> id;
    if (m_islandScreen) id = m_islandScreen->displayID;
    return id;
}

// Both absent count as the same display.
bool IslandPanel::hoveredHere() const { return m_model.isHoveredOn(displayID()); }

QRectF IslandPanel::islandFrame() const {
    const QSizeF size = m_model.content(hoveredHere()).size(m_notch, int(m_model.sections().size()));
    const double width = std::max(size.width(), m_notch.width);
    const double floor = m_notch.topReserve > 0 ? m_notch.topReserve : 14;
    const double height = std::max(size.height(), floor);
    return QRectF(m_frame.center().x() - width / 2, m_frame.y() + m_frame.height() - height, width, height);
}

IslandWidget* IslandPanel::contentView() const { return qobject_cast<IslandWidget*>(m_window->content()); }

void IslandPanel::refreshIsland() {
    if (const IslandWidget* view = contentView()) m_window->setIsland(view->outline());
}

// The pointer is followed anywhere on the desktop, over this window too.
void IslandPanel::startTrackingMouse() {
    m_monitors.append(connect(&Host::current().pointer(), &Pointer::moved, this, [this] { updateHover(); }));
}

bool IslandPanel::pointerInHitArea() const {
    const QRectF hit = islandFrame().adjusted(-kHitMargin, -kHitMargin, kHitMargin, kHitMargin);
    return contains(hit, Host::current().pointer().location());
}

void IslandPanel::setIgnoresMouseEvents(bool ignores) {
    if (m_window->ignoresMouseEvents() != ignores) m_window->setIgnoresMouseEvents(ignores);
}

// Runs on every pointer movement anywhere: the model and the window are
// written only when a value changes.
void IslandPanel::updateHover() {
    // A panel not on screen (not placed yet, or ordered out with no screens
    // left) has no island to hover.
    if (!isShown()) return;
    if (m_model.scrubbing()) {
        // A scrubber drag holds the hover, wherever the pointer goes.
        setIgnoresMouseEvents(false);
        return;
    }
    if (pointerInHitArea()) {
        if (m_leaveTask) {
            m_leaveTask->cancel();
            m_leaveTask.reset();
        }
        const auto mine = displayID();
        if (m_model.hoveredDisplay() != mine) m_model.setHoveredDisplay(mine);
        if (!m_model.isHovered()) m_model.setIsHovered(true);
        setIgnoresMouseEvents(false);
        return;
    }
    if (hoveredHere()) {
        if (m_leaveTask) return;
        // A short trip outside leaves the island open.
        m_leaveTask = hostClock().after(kLeaveDelay, [self = QPointer(this)] {
            if (!self || !self->m_leaveTask || self->m_leaveTask->isCancelled()) return;
            self->m_leaveTask.reset();
            if (self->m_model.scrubbing() || self->pointerInHitArea()) return;
            // The hover moved to another display's island: this window lets
            // the pointer through again, the model is that island's now.
            if (!self->hoveredHere()) return self->setIgnoresMouseEvents(true);
            self->m_model.setIsHovered(false);
            if (self->m_window->isKey() && !self->m_window->isEditingText()) self->m_window->resignKey();
            self->setIgnoresMouseEvents(true);
        });
        return;
    }
    setIgnoresMouseEvents(true);
}

void IslandPanel::mouseDown(const QPointF& windowPoint) {
    ScanLog::write(QStringLiteral("island: mouseDown at %1,%2")
                       .arg(qint64(std::trunc(windowPoint.x())))
                       .arg(qint64(std::trunc(windowPoint.y()))));
}

// A text field being edited keeps the keyboard.
void IslandPanel::mouseUp() {
    hostClock().onMain([self = QPointer(this)] {
        if (self && self->m_window->isKey() && !self->m_window->isEditingText()) self->m_window->resignKey();
    });
}

bool IslandPanel::scrollWheel(const ScrollEvent& event) {
    if (!hoveredHere()) return false;
    switch (m_model.content(true).kind()) {
        case IslandContent::Kind::pill:
        case IslandContent::Kind::expanded:
        case IslandContent::Kind::level:
            m_volume.scrolled(event, m_model);
            return true;
        default:
            return false;
    }
}

LockScreenBackdrop& IslandPanel::backdrop() {
    if (!m_backdrop) m_backdrop = std::make_unique<LockScreenBackdrop>(m_model, Host::current().defaults());
    return *m_backdrop;
}

LockScreenClick& IslandPanel::lockClick() {
    if (!m_lockClick)
        m_lockClick = std::make_unique<LockScreenClick>(
            Host::current().accessibility(), Host::current().pointer(), Host::current().screens(),
            [self = QPointer(this)](QPointF location, bool rightButton) {
                if (self) self->handleLockScreenClick(location, rightButton);
            });
    return *m_lockClick;
}

void IslandPanel::watchLockState() {
    ScreenLock& lock = Host::current().screenLock();
    connect(&lock, &ScreenLock::screenLocked, this, [this] { enterLockedState(); });
    connect(&lock, &ScreenLock::screensDidWake, this, [this] {
        if (!Unlocker::isScreenLocked(Host::current().screenLock())) return;
        ScanLog::write(QStringLiteral("backdrop: screens woke while locked — setting up again"));
        enterLockedState();
    });
    connect(&Host::current().screens(), &Screens::changed, this, [this] {
        if (!Unlocker::isScreenLocked(Host::current().screenLock())) return;
        ScanLog::write(QStringLiteral("backdrop: displays changed while locked — setting up again"));
        enterLockedState();
    });
    connect(&lock, &ScreenLock::screenUnlocked, this, [this] { leaveLockedState(); });
}

void IslandPanel::enterLockedState() {
    const auto& track = m_model.nowPlaying();
    // Only the first call of a lock records whether music was playing; a
    // wake or a change of displays while locked keeps that answer.
    if (!m_model.isLocked()) {
        const bool playing = track && track->isPlaying;
        m_model.setMusicOnLock(playing);
        m_wallpaper.setMusicOnLock(playing);
        if (!playing && track) ScanLog::write(QStringLiteral("lock: music paused — leaving the lock screen as it is"));
    }
    m_model.setIsLocked(true);
    m_model.setIsHovered(false);
    // Without the space the island stays in its own space and is seen only
    // while unlocked.
    if (LockScreenSpace::isAvailable()) LockScreenSpace::moveAboveLockScreen(*m_window);
    m_model.setCoverRevealed(false);
    m_model.setRevealedDisplay(std::nullopt);
    m_model.setCoverEnlarged(false);
    backdrop().update(true, m_islandScreen);
    lockClick().start();
    if (!m_model.nowPlaying()) {
        if (m_wallpaper.isEnabled()) ScanLog::write(QStringLiteral("wallpaper: locked with nothing playing"));
    } else {
        hostClock().onMain([wallpaper = &m_wallpaper, playing = *m_model.nowPlaying()] { wallpaper->apply(playing, true); });
    }
}

void IslandPanel::leaveLockedState() {
    m_model.setIsLocked(false);
    m_model.setCoverRevealed(false);
    m_model.setRevealedDisplay(std::nullopt);
    m_model.setCoverEnlarged(false);
    if (m_lockClick) m_lockClick->stop();
    LockScreenSpace::returnToCurrentSpace(*m_window);
    if (m_backdrop) m_backdrop->update(false, m_islandScreen);
    const QString onDesktop = QStringLiteral("artworkWallpaperDesktop");
    if (!Host::current().defaults().boolean(onDesktop, false))
        m_wallpaper.restore();
    else if (m_model.nowPlaying())
        hostClock().onMain([wallpaper = &m_wallpaper, playing = *m_model.nowPlaying()] { wallpaper->apply(playing, false); });
}

void IslandPanel::handleLockScreenClick(QPointF location, bool rightButton) {
    if (!m_model.isLocked() || !m_model.musicOnLock() || !m_model.nowPlaying()) return;

    // From event coordinates (y down from the first display's top) to the
    // desktop's (y up), then into the clicked display, from its top-left.
    const auto screens = Host::current().screens().all();
    if (screens.isEmpty()) return;
    const QRectF first = screens.front().frame;
    const QPointF flipped(location.x(), first.y() + first.height() - location.y());
    const ScreenInfo* display = nullptr;
    for (const auto& screen : screens)
        if (contains(screen.frame, flipped)) {
            display = &screen;
            break;
        }
    if (!display) return;
    const QRectF& frame = display->frame;
    const QPointF local(flipped.x() - frame.x(), frame.y() + frame.height() - flipped.y());

    // The layout the backdrop draws on that display.
    const double w = frame.width();
    const double h = frame.height();
    const bool words = LockScreenLayout::wordsOut(m_model, Host::current().defaults(), screens, display->displayID);
    const bool enlarged = m_model.coverEnlarged() && !words;
    const double side = (enlarged ? 0.56 : 0.42) * h;
    const QPointF centre((words ? 0.28 : 0.5) * w, 0.5 * h);
    const QRectF cover = square(centre, side);

    if (!rightButton) {
        PlayerModes& modes = PlayerModes::shared();
        if (modes.modes().canFavourite && contains(QRectF(cover.x() + 12, cover.y() + 12, 38, 38), local)) {
            modes.toggleFavourite(m_player);
            ScanLog::write(QStringLiteral("click: lock screen like"));
            return;
        }
        const auto centres = LockScreenLayout::buttonCentres(QSizeF(w, h), words, enlarged,
                                                            LockScreenStyles::current(Host::current().defaults()));
        if (contains(square(centres.previous, 46), local)) {
            skip(-1);
            return;
        }
        if (contains(square(centres.play, 46), local)) {
            m_player.control([&player = m_player] { player.playPause(); });
            ScanLog::write(QStringLiteral("click: lock screen play/pause"));
            return;
        }
        if (contains(square(centres.next, 46), local)) {
            skip(1);
            return;
        }
    }

    if (!contains(cover, local)) {
        ScanLog::write(QString::asprintf("click: %s at %.0f,%.0f missed the cover",
                                         rightButton ? "right-click" : "click", local.x(), local.y()));
        return;
    }
    if (rightButton) {
        if (words) {
            m_model.setCoverRevealed(false);
            m_model.setRevealedDisplay(std::nullopt);
        } else {
            m_model.setCoverRevealed(true);
            m_model.setRevealedDisplay(display->displayID);
            m_model.setCoverEnlarged(false);
        }
        backdrop().update(true, m_islandScreen);
        ScanLog::write(QStringLiteral("click: cover right-clicked on ") + display->name + QStringLiteral(" — ") +
                       (m_model.coverRevealed() ? QStringLiteral("showing") : QStringLiteral("hiding")) +
                       QStringLiteral(" the words"));
        return;
    }
    m_model.setCoverEnlarged(!m_model.coverEnlarged());
    ScanLog::write(QStringLiteral("click: cover ") +
                   (m_model.coverEnlarged() ? QStringLiteral("enlarged") : QStringLiteral("back to size")));
}

// The direction is announced first, so the coming cover change turns the right way.
void IslandPanel::skip(int delta) {
    m_covers.expected = CoverFlip::Expectation{delta, hostClock().now()};
    m_player.control([&player = m_player, delta] {
        if (delta < 0)
            player.previous();
        else
            player.next();
    });
    ScanLog::write(QStringLiteral("click: lock screen skipped ") +
                   (delta < 0 ? QStringLiteral("back") : QStringLiteral("forward")));
}
