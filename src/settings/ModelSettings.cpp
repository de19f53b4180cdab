/*
 * Copies stored settings into the island's model, each key through its own setter. The constructor
 * sends keys through settingChanged(), the path a later change of the defaults takes too, so first
 * and later values are read alike. Whether a camera is there depends on the screens as well as on
 * a setting, so readCamera() works it out separately and is reached from both signals.
 */
#include "settings/ModelSettings.h"

#include "base/SettingsKeys.h"
#include "calendar/CalendarScopes.h"
#include "face/ScanController.h"
#include "model/IslandModel.h"
#include "platform/UserDefaults.h"
#include "platform/screens/Screens.h"
#include "widgets/notifications/NotificationStore.h"
#include "widgets/timer/TimerSettings.h"

ModelSettings::ModelSettings(IslandModel& model, UserDefaults& defaults, Screens& screens, const CameraHost& cameras,
                             QObject* parent)
    : QObject(parent), m_model(model), m_defaults(defaults), m_screens(screens), m_cameras(cameras) {
    for (const auto key :
         {Settings::showCalendar, Settings::clipboardHistory, Settings::notificationsWidget, Settings::islandAutoHide})
        settingChanged(key.text());
    settingChanged(Settings::timerPresets.text());
    settingChanged(Settings::calendarScope.text());
    settingChanged(Settings::lyricsOffset.text());
    readCamera();
    connect(&defaults, &UserDefaults::changed, this, &ModelSettings::settingChanged);
    connect(&screens, &Screens::changed, this, &ModelSettings::readCamera);
}

// The signal carries only the key, so the value is read from the defaults here. A key that matches
// no branch leaves the model alone.
void ModelSettings::settingChanged(const QString& key) {
    if (Settings::showCalendar.is(key))
        m_model.setShowsCalendar(Settings::showCalendar.read(m_defaults, false));
    else if (Settings::clipboardHistory.is(key))
        m_model.setClipboardHistory(Settings::clipboardHistory.read(m_defaults, false));
    else if (Settings::notificationsWidget.is(key))
        m_model.setNotificationsWidget(NotificationStore::isEnabled(m_defaults));
    else if (Settings::islandAutoHide.is(key))
        m_model.setAutoHide(Settings::islandAutoHide.read(m_defaults, false));
    else if (Settings::timerPresets.is(key))
        m_model.setTimerPresets(int(TimerSettings::presets(m_defaults).size()));
    else if (Settings::calendarScope.is(key))
        m_model.setCalendarScope(CalendarScopes::stored(m_defaults));
    else if (Settings::lyricsOffset.is(key))
        m_model.setLyricsOffset(Settings::lyricsOffset.read(m_defaults, 0.0));
    else if (Settings::useIPhoneCamera.is(key))
        readCamera();
}

// Only whether a source was found goes to the model; the source itself is dropped.
void ModelSettings::readCamera() {
    m_model.setCameraAvailable(ScanController::cameraSource(m_screens, m_defaults, m_cameras).has_value());
}
