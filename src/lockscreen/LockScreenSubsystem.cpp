#include "lockscreen/LockScreenSubsystem.h"

#include "lockscreen/ArtworkWallpaper.h"

LockScreenSubsystem::LockScreenSubsystem(IslandModel& model, const Services& services)
    : m_model(model),
      m_services(services),
      m_wallpaper(std::make_shared<ArtworkWallpaper>(services.defaults, services.screenLock)),
      m_beat(std::make_unique<MusicBeat>(services.clock, services.defaults, services.audioTap)) {}

LockScreenSubsystem::~LockScreenSubsystem() = default;

void LockScreenSubsystem::attach(QWidget& window, LockScreenController::Player player) {
    const Services& s = m_services;
    m_controller.reset();
    m_controller = std::make_unique<LockScreenController>(
        m_model, window, std::move(player),
        LockScreenController::Services{s.clock, s.screenLock, s.screens, s.defaults, s.systemLog, s.accessibility,
                                       s.pointer, s.lockScreenSpace, *m_wallpaper, s.covers});
    m_controller->setBeat(m_beat.get());
}

void LockScreenSubsystem::placed(const std::optional<ScreenInfo>& screen) {
    if (m_controller) m_controller->placed(screen);
}

LockScreenBackdrop* LockScreenSubsystem::backdropIfMade() const {
    return m_controller ? m_controller->backdropIfMade() : nullptr;
}

LockScreenClick* LockScreenSubsystem::clickIfMade() const {
    return m_controller ? m_controller->clickIfMade() : nullptr;
}
