/*
 * Ties the cover wallpaper, the beat and the lock-screen controller together behind one object.
 * The wallpaper and the beat exist from construction; the controller comes with attach(), and
 * until then placed() does nothing and the backdrop and click getters return null. The settings'
 * switches either store a setting directly or pass it to the wallpaper, and then start or stop
 * what depends on it. Work that puts up a cover is posted to the main thread and holds the
 * wallpaper weakly, so a pending task does not keep it alive.
 */
#include "lockscreen/LockScreenSubsystem.h"

#include "base/LaunchLog.h"
#include "base/SettingsKeys.h"
#include "lockscreen/backdrop/LockScreenBackdrop.h"
#include "lockscreen/wallpaper/ArtworkWallpaper.h"
#include "model/IslandModel.h"
#include "platform/Clock.h"
#include "platform/session/ScreenLock.h"

#include <QJsonArray>
#include <QPointer>

LockScreenSubsystem::LockScreenSubsystem(IslandModel& model, const Services& services)
    : m_model(model),
      m_services(services),
      m_wallpaper(std::make_shared<ArtworkWallpaper>(ArtworkWallpaper::Services{services.defaults,
                                                                                services.screenLock,
                                                                                services.clock,
                                                                                services.screens,
                                                                                services.workspace,
                                                                                services.coverFetch,
                                                                                {},
                                                                                &services.wallpaperStore})),
      m_beat(std::make_unique<MusicBeat>(services.clock, services.defaults, services.audioTap)) {}

// Members go in reverse order of declaration: the controller first, then the beat and the
// wallpaper it was given.
LockScreenSubsystem::~LockScreenSubsystem() = default;

void LockScreenSubsystem::attach(QWidget& window, LockScreenController::Player player) {
    const Services& s = m_services;
    // The old controller is destroyed before the new one is built, so two never follow the lock at
    // the same time.
    m_controller.reset();
    m_controller = std::make_unique<LockScreenController>(
        m_model, window, std::move(player),
        LockScreenController::Services{s.clock, s.screenLock, s.screens, s.defaults, s.systemLog, s.accessibility,
                                       s.pointer, s.lockScreenSpace, s.windowServer, *m_wallpaper, s.covers});
    m_controller->setBeat(m_beat.get());
    // The views are passed on as they are now, null if setViews() has not run. A later setViews()
    // does not reach this controller.
    m_controller->setViews(m_artwork, m_words);
}

void LockScreenSubsystem::placed(const std::optional<ScreenInfo>& screen) {
    if (m_controller) m_controller->placed(screen);
}

void LockScreenSubsystem::restoreWallpaperAtLaunch(LaunchLog& log) {
    if (!m_services.screenLock.isLocked()) restoreUnlessKept(log);
}

// No lock test here: the user's picture goes back even while locked.
void LockScreenSubsystem::restoreWallpaperAtQuit(LaunchLog& log) { restoreUnlessKept(log); }

void LockScreenSubsystem::restoreUnlessKept(LaunchLog& log) {
    // With the cover kept on the desktop, nothing is restored and the step is not logged either.
    // An unset setting reads as false, so the default is to restore.
    if (Settings::artworkWallpaperDesktop.read(m_services.defaults, false)) return;
    m_wallpaper->restore();
    log.did(LaunchLog::Step::wallpaperRestored);
}

LockScreenBackdrop* LockScreenSubsystem::backdropIfMade() const {
    return m_controller ? m_controller->backdropIfMade() : nullptr;
}

LockScreenClick* LockScreenSubsystem::clickIfMade() const {
    return m_controller ? m_controller->clickIfMade() : nullptr;
}

void LockScreenSubsystem::describe(QJsonObject& line) const {
    const LockScreenBackdrop* backdrop = backdropIfMade();
    QJsonArray windows;
    // Before the first backdrop is made, the line still gets its "backdrop" object, with "showing"
    // false and an empty window list.
    if (backdrop)
        for (const auto& window : backdrop->windows()) {
            const QRectF& f = window.frame;
            windows.append(QJsonObject{
                {"display", qint64(window.display)},
                {"frame", QJsonArray{f.x(), f.y(), f.width(), f.height()}},
                {"inLockSpace", window.inLockSpace},
                {"hostedViewId", window.hostedViewId ? QJsonValue(*window.hostedViewId) : QJsonValue()},
            });
        }
    line["backdrop"] = QJsonObject{{"showing", backdrop && backdrop->isShowing()}, {"windows", windows}};
    m_wallpaper->describe(line);
}

void LockScreenSubsystem::setWallpaper(bool on) {
    m_wallpaper->setEnabled(on);
    if (!on) return;
    // The track is copied into the task, so a song change before it runs does not alter which
    // cover goes up.
    const auto track = m_model.nowPlaying();
    // The lock is tested here, when the switch is thrown, and the task then passes true without
    // asking again. setWallpaperOnDesktop() differs: it asks inside its task.
    if (track && m_model.isLocked())
        m_services.clock.onMain([wallpaper = std::weak_ptr(m_wallpaper), track = *track] {
            if (const auto live = wallpaper.lock()) live->apply(track, true);
        });
}

void LockScreenSubsystem::setWallpaperOnDesktop(bool on) {
    m_wallpaper->setOnDesktop(on);
    if (!on) return;
    const auto track = m_model.nowPlaying();
    if (!track) return;
    // The lock state is the one when the task runs.
    m_services.clock.onMain([model = QPointer(&m_model), wallpaper = std::weak_ptr(m_wallpaper), track = *track] {
        // The task may run after the model or the wallpaper is gone, so both are checked before
        // use; if either is missing, nothing is applied.
        const auto live = wallpaper.lock();
        if (model && live) live->apply(track, model->isLocked());
    });
}

void LockScreenSubsystem::setBackdrop(bool on) { Settings::lockScreenBackdrop.write(m_services.defaults, on); }

void LockScreenSubsystem::setRealBeat(bool on) {
    Settings::lockScreenRealBeat.write(m_services.defaults, on);
    // The setting is stored first, in both directions. Switching off ends here and asks for no
    // permission.
    if (!on) return m_beat->stop();
    // The function passed along looks the backdrop up each time it is called, so it reports
    // whether the backdrop shows at that moment, not when the switch was thrown. It is false while
    // no backdrop has been made.
    m_beat->askPermission([this] {
        const LockScreenBackdrop* backdrop = backdropIfMade();
        return backdrop && backdrop->isShowing();
    });
}

void LockScreenSubsystem::restoreWallpaper() { m_wallpaper->restore(); }
