/*
 * Builds the widgets' controllers over one shared model in two launch phases, then passes
 * switches, level changes and state lines on to them. A controller's pointer is null until its
 * make step has run, so the switches and start steps test it first. Within a phase, a make step
 * therefore comes before the start step that needs it. Key presses and output-level changes meet
 * in showLevel and share one hide timer. Timer tasks and the key callback hold a weak reference to
 * m_alive and do nothing once it has expired.
 */
#include "widgets/WidgetsSubsystem.h"

#include "base/LaunchLog.h"
#include "base/SettingsKeys.h"
#include "model/IslandModel.h"
#include "model/NotchGeometry.h"
#include "platform/input/Accessibility.h"
#include "platform/screens/Screens.h"
#include "platform/sound/AudioHardware.h"
#include "widgets/WidgetCards.h"
#include "widgets/WidgetStateLine.h"
#include "widgets/batteries/BandBattery.h"
#include "widgets/batteries/BatteryController.h"
#include "widgets/batteries/BatteryStateLine.h"
#include "widgets/batteries/MacBattery.h"
#include "widgets/batteries/PowerController.h"
#include "widgets/batteries/PowerSource.h"
#include "widgets/clipboard/ClipboardController.h"
#include "widgets/keepawake/Caffeinate.h"
#include "widgets/levels/MediaKeyTap.h"
#include "widgets/notifications/NotificationController.h"
#include "widgets/notifications/NotificationStore.h"
#include "widgets/shelf/DropWindow.h"
#include "widgets/timer/TimerController.h"

namespace {

// The countdown as a state line shows it.
QJsonValue describeTimer(const std::optional<IslandTimer>& timer) {
    if (!timer) return QJsonValue::Null;
    QJsonObject o;
    // Written in UTC so that the text does not depend on the machine's time zone.
    o["ends"] = timer->ends.toUTC().toString(Qt::ISODateWithMs);
    o["total"] = timer->total;
    // The test is for presence, not for a non-zero value: a timer paused with 0 still writes 0,
    // and null means it is not paused.
    o["paused"] = timer->paused ? QJsonValue(*timer->paused) : QJsonValue::Null;
    o["isAlarm"] = timer->isAlarm;
    return o;
}

// Starts or stops what a switch drives, once it is made.
template <typename Controller>
void follow(Controller* controller, bool on) {
    // Before its launch step a controller is null, and the switch then only stores its setting.
    if (!controller) return;
    if (on)
        controller->start();
    else
        controller->stop();
}

}  // namespace

// The Mac's battery is made here because registerCards and describe use it without a null check,
// whichever launch steps have run.
WidgetsSubsystem::WidgetsSubsystem(IslandModel& model, const Services& services)
    : m_model(model),
      m_services(services),
      m_macBattery(std::make_unique<MacBattery>(services.powerSources, services.clock)) {}

// The output-level connection has neither a receiver object nor an m_alive check, so only this
// disconnect keeps a later change from calling into a destroyed subsystem.
WidgetsSubsystem::~WidgetsSubsystem() {
    QObject::disconnect(m_outputLevel);
    m_levelHide.cancel();
    m_keyRetry.cancel();
}

// Looked up through the two services at each call; the subsystem holds no Caffeinate of its own.
Caffeinate& WidgetsSubsystem::caffeine() const {
    return Caffeinate::of(m_services.powerAssertions, m_services.screenLock);
}

void WidgetsSubsystem::registerCards(CardRegistry& cards) {
    const Services& s = m_services;
    WidgetCards::registerCards(cards, caffeine(), s.defaults, {s.thumbnails, s.clock, s.files});
    // The band's label sits before the keep-awake cup, which registerCards put at the trailing edge.
    BandBattery::addTo(cards, m_model, *m_macBattery);
}

void WidgetsSubsystem::launch(LaunchLog& log) {
    using Step = LaunchLog::Step;
    makeNotifications();
    log.did(Step::notificationsMade);
    // Conditional steps are logged only when they took place, so a log without this step means
    // that the notifications setting was off.
    if (startNotifications()) log.did(Step::notificationsStarted);
    startPower();
    log.did(Step::powerStarted);
    makeTimers();
    log.did(Step::timersMade);
    makeClipboard();
    log.did(Step::clipboardMade);
    if (makeDropWindow()) log.did(Step::dropWindowMade);
}

void WidgetsSubsystem::launchDevices(LaunchLog& log) {
    using Step = LaunchLog::Step;
    makeBattery();
    log.did(Step::batteryMade);
    makeKeyTap();
    log.did(Step::keyTapMade);
    if (startKeyTap()) log.did(Step::keyTapStarted);
    // Comes after the first start attempt, since the retry's ticks look at whether that tap is
    // running. Its step is logged even where startKeyRetry returns at once.
    startKeyRetry();
    log.did(Step::keyRetryStarted);
}

void WidgetsSubsystem::makeNotifications() {
    const Services& s = m_services;
    m_notifications = std::make_unique<NotificationController>(
        m_model, NotificationController::Services{s.clock, s.defaults, s.workspace, s.notificationDatabase});
    // The model gets a plain pointer; ownership stays with m_notifications.
    m_model.setNotificationsControl(m_notifications.get());
}

bool WidgetsSubsystem::startNotifications() {
    if (!m_notifications || !NotificationStore::isEnabled(m_services.defaults)) return false;
    m_notifications->start();
    return true;
}

void WidgetsSubsystem::startPower() {
    // The charging card's own setting decides whether it shows; following the
    // power sources always starts.
    const Services& s = m_services;
    m_power =
        std::make_unique<PowerController>(m_model, PowerController::Services{s.clock, s.powerSources, s.defaults});
    // The adapter's present state is stored before following starts, so the controller begins from
    // a real reading where there is one. Without a battery reading it begins with none, which is
    // not the same as unplugged.
    const auto reading = PowerSource::read(s.powerSources);
    m_power->setLastPlugged(reading ? std::optional<bool>(reading->isPlugged) : std::nullopt);
    m_power->start();
}

void WidgetsSubsystem::makeTimers() {
    const Services& s = m_services;
    m_timers = std::make_unique<TimerController>(m_model, TimerController::Services{s.clock, s.defaults, s.sounds});
    m_model.setTimers(m_timers.get());
}

void WidgetsSubsystem::makeClipboard() {
    const Services& s = m_services;
    m_clipboard = std::make_unique<ClipboardController>(m_model, s.pasteboard, s.clock, s.defaults);
    m_model.setClipboard(m_clipboard.get());
}

bool WidgetsSubsystem::makeDropWindow() {
    const Services& s = m_services;
    const QList<ScreenInfo> screens = s.screens.all();
    // front() on an empty list is undefined, so this check must come first. Without a screen
    // m_dropWindow stays null and launch logs no step for it.
    if (screens.isEmpty()) return false;
    m_dropWindow = std::make_unique<DropWindow>(m_model, NotchGeometry::of(screens.front()),
                                                DropWindow::Services{s.screens, s.mouseMonitors, s.windowServer});
    return true;
}

void WidgetsSubsystem::makeBattery() {
    const Services& s = m_services;
    m_battery =
        std::make_unique<BatteryController>(m_model, BatteryController::Services{s.clock, s.audio, s.bluetoothReport});
}

void WidgetsSubsystem::makeKeyTap() {
    // The callback captures this, so it checks m_alive before showing a level.
    m_keys = std::make_unique<MediaKeyTap>(m_services.eventTaps, m_services.accessibility,
                                           [this, alive = std::weak_ptr(m_alive)](const LevelHUD& level) {
                                               if (!alive.expired()) showLevel(level);
                                           });
    // A program cannot take the desktop's own volume keys from it, so their
    // effect is heard here instead, as any other program's change is.
    QObject::disconnect(m_outputLevel);
    m_outputLevel =
        QObject::connect(&m_services.audio, &AudioHardware::outputLevelChanged, [this] { outputLevelChanged(); });
}

void WidgetsSubsystem::outputLevelChanged() {
    // The connection stays in place while the switch is off, so the setting is read at each
    // change. A missing level leaves the card as it is.
    if (!MediaKeyTap::isEnabled(m_services.defaults)) return;
    if (const auto level = MediaKeyTap::outputLevel(m_services.audio)) showLevel(*level);
}

// True means that start() was called, not that the tap runs: without Accessibility it may not, and
// the retry takes over from there.
bool WidgetsSubsystem::startKeyTap() {
    if (!m_keys || !MediaKeyTap::isEnabled(m_services.defaults)) return false;
    m_keys->start();
    return true;
}

void WidgetsSubsystem::startKeyRetry() {
    // Accessibility may be granted while the program runs: the tap starts
    // then without a restart. While the setting is off the ticks do nothing
    // but keep coming, so switching it on later still gets the tap started.
    // Where nothing can ever grant trust, ticking would only wake the program.
    if (!m_services.accessibility.canBeGranted()) return;
    m_keyRetry = m_services.clock.every(kKeyRetryEvery, [this, alive = std::weak_ptr(m_alive)] {
        // The m_alive check comes first, before any member is touched. The setting is read again
        // at each tick, so a switch made in between counts from the next one.
        if (alive.expired() || !m_keys || !MediaKeyTap::isEnabled(m_services.defaults)) return;
        // Once the tap runs the retry ends, and nothing restarts it; a later setKeys(true) starts
        // the tap directly.
        if (m_keys->isRunning()) {
            m_keyRetry.cancel();
            return;
        }
        // With ticks at 3, 6, 9 and 12 s, trust granted at 7 s starts the tap at 9 s, and the tick
        // at 12 s finds it running and ends the retry.
        if (m_services.accessibility.isTrusted()) m_keys->start();
    });
}

void WidgetsSubsystem::showLevel(const LevelHUD& level) {
    // Each press keeps the card up until 1.3 s after the last one.
    m_model.setLevel(level);
    // The hide left over from an earlier press must not take down the new card: after presses at 0
    // s and 1.0 s it goes at 2.3 s, not at 1.3 s.
    m_levelHide.cancel();
    m_levelHide = m_services.clock.after(kLevelShownFor, [this, alive = std::weak_ptr(m_alive)] {
        if (!alive.expired()) m_model.setLevel(std::nullopt);
    });
}

void WidgetsSubsystem::describe(QJsonObject& line) const {
    line["timer"] = describeTimer(m_model.timer());
    line["timerRang"] = m_model.timerRang();
    // m_power goes over as a pointer because it is null until startPower has run.
    BatteryStateLine::describe(m_model, m_power.get(), line);
    BatteryStateLine::describeBand(m_model, *m_macBattery, line);
    WidgetStateLine::describe(m_model, line);
}

// Only the tap is started or stopped here. The output-level connection needs no change, as
// outputLevelChanged reads the stored setting itself.
void WidgetsSubsystem::setKeys(bool on) {
    Settings::mediaKeyHUD.write(m_services.defaults, on);
    follow(m_keys.get(), on);
}

// Turning on leaves the storing to enable(), whose answer tells whether the store is readable, so
// true means more than that the switch is on. Turning off stores first, then stops, and answers
// false.
bool WidgetsSubsystem::setNotifications(bool on) {
    if (!m_notifications) return false;
    if (on) return m_notifications->enable();
    Settings::notificationsWidget.write(m_services.defaults, false);
    m_notifications->stop();
    return false;
}

void WidgetsSubsystem::setClipboard(bool on) {
    Settings::clipboardHistory.write(m_services.defaults, on);
    follow(m_clipboard.get(), on);
}

// Turning off also takes down a charging card that is up, since PowerController::stop clears the
// model's power.
void WidgetsSubsystem::setCharging(bool on) {
    Settings::chargingIndicator.write(m_services.defaults, on);
    follow(m_power.get(), on);
}

// The callback is answered even before makeBattery has run: then it gets false at once, within
// this call.
void WidgetsSubsystem::showBattery(const std::function<void(bool found)>& found) {
    if (m_battery)
        m_battery->showNow(found);
    else
        found(false);
}
