#pragma once

#include "platform/Clock.h"

#include <QJsonObject>
#include <QMetaObject>

#include <functional>
#include <memory>

class Accessibility;
class AudioHardware;
class BatteryController;
class BluetoothReport;
class Caffeinate;
class CardRegistry;
class ClipboardController;
class DropWindow;
class EventTaps;
class FileWorkspace;
class GlobalMouseMonitors;
class IslandModel;
class LaunchLog;
class LevelHUD;
class MacBattery;
class MediaKeyTap;
class NotificationController;
class NotificationDatabase;
class Pasteboard;
class PowerAssertions;
class PowerController;
class PowerSources;
class ScreenLock;
class Screens;
class Sounds;
class ThumbnailGenerator;
class TimerController;
class UserDefaults;
class WindowServer;
class Workspace;

// The widgets' front door: notifications, the charging card, timers, the
// clipboard, the file shelf's drop window, headphone batteries and the media
// keys, each made by its own launch step (taken and logged here, at the
// door's two places in the program's fixed order), and the Mac's battery for
// the band, made at once. It registers the widgets' cards and the band's
// controls, and describes them in the state line.
class WidgetsSubsystem {
public:
    // The desktop services the widgets reach; each must outlive it.
    struct Services {
        Clock& clock;
        UserDefaults& defaults;
        Workspace& workspace;
        const NotificationDatabase& notificationDatabase;
        PowerSources& powerSources;
        PowerAssertions& powerAssertions;
        ScreenLock& screenLock;
        Sounds& sounds;
        Pasteboard& pasteboard;
        Screens& screens;
        GlobalMouseMonitors& mouseMonitors;
        WindowServer& windowServer;
        AudioHardware& audio;
        BluetoothReport& bluetoothReport;
        EventTaps& eventTaps;
        Accessibility& accessibility;
        ThumbnailGenerator& thumbnails;
        FileWorkspace& files;
    };

    // How long a level card stays up after the last key press.
    static constexpr double kLevelShownFor = 1.3;
    // How often the key tap is tried again while Accessibility is not granted.
    static constexpr double kKeyRetryEvery = 3.0;

    WidgetsSubsystem(IslandModel& model, const Services& services);
    ~WidgetsSubsystem();
    WidgetsSubsystem(const WidgetsSubsystem&) = delete;
    WidgetsSubsystem& operator=(const WidgetsSubsystem&) = delete;

    // The widgets' cards and, before the keep-awake cup, the band's battery label.
    void registerCards(CardRegistry& cards);

    // The first launch steps, after the calendar: the notifications (started
    // when their setting is on), the power sources followed, the timers, the
    // clipboard and the drop window (none without a screen); each logged.
    void launch(LaunchLog& log);
    // The later ones, after playback: the headphones' battery, the media-key
    // tap (started when its setting is on) and its retry; each logged.
    void launchDevices(LaunchLog& log);

    // "timer", "timerRang", "battery", "wired", "showsBattery", "power",
    // "lastPlugged", "band", "level", "clips" and "copied".
    void describe(QJsonObject& line) const;

    // The settings switches: each stores its setting and starts or stops
    // what it drives once that is made. Notifications answer whether they
    // are on.
    void setKeys(bool on);
    bool setNotifications(bool on);
    void setClipboard(bool on);
    void setCharging(bool on);
    // Shows the headphone battery card now; `found` says whether there was one.
    void showBattery(const std::function<void(bool found)>& found);

    IslandModel& model() const { return m_model; }
    // The keep-awake cup's switch.
    Caffeinate& caffeine() const;
    const MacBattery& macBattery() const { return *m_macBattery; }
    NotificationController* notifications() const { return m_notifications.get(); }
    PowerController* power() const { return m_power.get(); }
    TimerController* timers() const { return m_timers.get(); }
    ClipboardController* clipboard() const { return m_clipboard.get(); }
    DropWindow* dropWindow() const { return m_dropWindow.get(); }
    BatteryController* battery() const { return m_battery.get(); }
    MediaKeyTap* keys() const { return m_keys.get(); }

private:
    // The launch steps, in the order the program takes them. The start steps
    // answer whether they started (their settings decide).
    void makeNotifications();
    bool startNotifications();
    void startPower();
    void makeTimers();
    void makeClipboard();
    bool makeDropWindow();
    void makeBattery();
    // Also follows the default output's level: a change made elsewhere (the
    // desktop's own keys, another program) shows the level card as a key
    // does, under the same "mediaKeyHUD" switch.
    void makeKeyTap();
    bool startKeyTap();
    void startKeyRetry();
    void showLevel(const LevelHUD& level);
    void outputLevelChanged();

    IslandModel& m_model;
    Services m_services;
    // The Mac's battery as the band's label shows it.
    std::unique_ptr<MacBattery> m_macBattery;
    std::unique_ptr<NotificationController> m_notifications;
    std::unique_ptr<PowerController> m_power;
    std::unique_ptr<TimerController> m_timers;
    std::unique_ptr<ClipboardController> m_clipboard;
    std::unique_ptr<DropWindow> m_dropWindow;
    std::unique_ptr<BatteryController> m_battery;
    std::unique_ptr<MediaKeyTap> m_keys;
    TimerHandle m_levelHide;
    QMetaObject::Connection m_outputLevel;
    TimerHandle m_keyRetry;
    // Lets the timers' tasks see that the subsystem is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
