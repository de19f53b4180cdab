#include "platform/desktop/ProgramHost.h"

#include "platform/Alerts.h"
#include "platform/Application.h"
#include "platform/StatusBar.h"
#include "platform/Threads.h"
#include "platform/UrlEvents.h"
#include "platform/desktop/DesktopFaceModels.h"
#include "platform/desktop/ProcessRelauncher.h"
#include "platform/desktop/ProgramModule.h"
#include "platform/desktop/RealClock.h"
#include "platform/desktop/V4l2CameraHost.h"
#include "platform/desktop/files/DesktopFileWorkspace.h"
#include "platform/desktop/files/ImageReaderThumbnails.h"
#include "platform/desktop/input/LogindKeyEvents.h"
#include "platform/desktop/input/X11DragMonitors.h"
#include "platform/desktop/machine/BluezBluetoothReport.h"
#include "platform/desktop/machine/DBusPowerAssertions.h"
#include "platform/desktop/machine/ProcessBluetoothReport.h"
#include "platform/desktop/machine/QtNetworkPath.h"
#include "platform/desktop/machine/UPowerPowerSources.h"
#include "platform/desktop/players/MprisAppleScript.h"
#include "platform/desktop/players/MprisPlayerScripting.h"
#include "platform/desktop/players/MprisPlayers.h"
#include "platform/desktop/screens/BacklightBrightness.h"
#include "platform/desktop/screens/QtWindowServer.h"
#include "platform/desktop/session/AutostartLoginItems.h"
#include "platform/desktop/session/LogindScreenLock.h"
#include "platform/desktop/session/UnavailableBiometrics.h"
#include "platform/desktop/sound/OnDemandAudioHardware.h"
#include "platform/desktop/sound/OnDemandAudioTap.h"
#include "platform/desktop/sound/OnDemandSounds.h"
#include "platform/desktop/sound/SoundStack.h"
#include "platform/desktop/stores/FileNotificationDatabase.h"
#include "platform/desktop/stores/OnDemandCalendarStore.h"
#include "platform/desktop/workspace/DesktopWorkspace.h"
#include "platform/desktop/workspace/GnomeSettings.h"
#include "platform/desktop/workspace/GnomeWallpaperStore.h"
#include "platform/desktop/workspace/LockFileRunningApplications.h"
#include "platform/desktop/workspace/QtPasteboard.h"
#include "platform/desktop/workspace/UnavailableApplicationBundle.h"
#include "platform/input/PointerFollower.h"
#include "platform/machine/SystemLog.h"
#include "platform/players/OpenAppleEvents.h"
#include "platform/session/Keychain.h"
#include "platform/session/LocalDirectory.h"
#include "platform/session/ScreenLock.h"
#include "platform/workspace/WallpaperStore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// This executable, asked for only when the restart comes: the host is made
// before the application object that knows the executable's path.
class ThisProgramRelauncher final : public Relauncher {
public:
    bool relaunchAfterExit() override { return ProcessRelauncher().relaunchAfterExit(); }
};

ScriptedHost::Options programOptions(const ProgramHost::Reporter& report, const ProgramHost::Mode& mode) {
    ScriptedHost::Options options;
    if (mode.virtualClock)
        options.clock = std::make_unique<SimClock>(QDateTime::currentDateTime());
    else
        options.clock = std::make_unique<RealClock>();
    options.defaultsFile = ProgramHost::defaultsPath();
    options.report = report;
    return options;
}
}  // namespace

ProgramHost::ProgramHost(Reporter report) : ProgramHost(std::move(report), Mode{}) {}

ProgramHost::ProgramHost(Reporter report, Mode mode, std::unique_ptr<LockFileRunningApplications> running)
    : ScriptedHost(programOptions(report, mode)) {
    m_application = std::make_unique<Application>();
    if (!running) running = runningCopies(report);
    LockFileRunningApplications& others = *running;
    m_runningApplications = std::move(running);
    m_urlEvents = std::make_unique<LocalSocketUrlEvents>(urlSocketPath(), report, &clock());
    // This desktop can tell whether the network is reachable; a scenario sets it instead.
    if (!mode.simulatedNetwork) m_networkPath = std::make_unique<QtNetworkPath>();
    m_statusBar = std::make_unique<TrayStatusBar>();
    if (mode.simulatedAccount) {
        m_keychain = std::make_unique<SimKeychain>(std::make_unique<FileKeychain>(keychainFolder(), report));
    } else {
        m_alerts = std::make_unique<DialogAlerts>();
        m_keychain = std::make_unique<FileKeychain>(keychainFolder(), report);
        m_localDirectory = std::make_unique<LocalDirectory>();
    }
    m_systemLog = std::make_unique<SystemLog>();
    // This desktop's window server has no spaces above the lock screen; the
    // simulated lock screen a scenario plays has them (an event may take
    // them away, to play the program without them).
    if (!mode.simulatedLock) windowSpaces().setAvailable(false);
    if (!mode.simulatedAccessibility) accessibility().setGrantable(false);
    if (!mode.simulatedPlayers) {
        const auto session = [] { return QDBusConnection::sessionBus(); };
        m_players = std::make_unique<MprisPlayers>(session, others, *m_distributedNotifications, report);
        m_playerScripting = std::make_unique<MprisPlayerScripting>(*m_players);
        m_appleScript = std::make_unique<MprisAppleScript>(*m_players, clock());
        // The bus asks no consent; the simulated permissions go with the simulated players.
        m_appleEvents = std::make_unique<OpenAppleEvents>();
    }
    if (!mode.simulatedLock) {
        auto lock = std::make_unique<LogindScreenLock>([] { return QDBusConnection::systemBus(); },
                                                       [] { return QDBusConnection::sessionBus(); },
                                                       [report](const QString& line) {
                                                           std::fprintf(stderr, "%s\n", qPrintable(line));
                                                           report(line);
                                                       },
                                                       report);
        m_lock = lock.get();
        m_screenLock = std::move(lock);
        // No key reaches another program's lock screen here: logind unlocks instead.
        m_keyEvents = std::make_unique<LogindKeyEvents>(*m_lock);
    }
    // The sound server's libraries and the calendars' are modules, opened
    // when a service first needs them: a copy that only refuses, or a run
    // that never looks at the calendar, maps none of them.
    const auto sound = ProgramModule::soundStack();
    if (!mode.simulatedAudio) {
        m_audioHardware = std::make_unique<OnDemandAudioHardware>(sound, report);
        // Reaches the sound server only once the lock screen's beat starts listening.
        m_audioTap = std::make_unique<OnDemandAudioTap>(sound);
    }
    if (!mode.simulatedNotifications)
        m_notificationDatabase = std::make_unique<FileNotificationDatabase>(QDir::homePath());
    if (!mode.simulatedCalendar) {
        auto calendars = std::make_unique<OnDemandCalendarStore>(ProgramModule::calendarStack(), clock(), report);
        m_calendars = calendars.get();
        m_calendarStore = std::move(calendars);
    }
    m_simulatedPower = mode.simulatedPower;
    m_simulatedDrags = mode.simulatedDrags;
    if (!mode.simulatedPower)
        m_powerSources = std::make_unique<UPowerPowerSources>([] { return QDBusConnection::systemBus(); });
    // The target desktop's profiler where it is installed; elsewhere BlueZ's batteries.
    if (!mode.simulatedPower && ProcessBluetoothReport::isInstalled())
        m_bluetoothReport = std::make_unique<ProcessBluetoothReport>(clock());
    else if (!mode.simulatedPower)
        m_bluetoothReport = std::make_unique<BluezBluetoothReport>([] { return QDBusConnection::systemBus(); });
    // The backlight is read from the kernel and set through logind.
    if (!mode.simulatedBrightness)
        m_displayBrightness = std::make_unique<BacklightBrightness>(
            QString::fromLatin1(BacklightBrightness::kFolder), [] { return QDBusConnection::systemBus(); }, report);
    // This desktop has no session event taps: the keys stay the scripted form's.
    if (!mode.simulatedPasteboard) m_pasteboard = std::make_unique<QtPasteboard>();
    if (!mode.simulatedCamera) m_cameraHost = std::make_unique<V4l2CameraHost>();
    if (!mode.simulatedFaces) m_faceModels = std::make_unique<DesktopFaceModels>();
    // No biometric check is offered to programs here; a scenario scripts its answers.
    if (!mode.simulatedCamera) m_biometrics = std::make_unique<UnavailableBiometrics>();
    // A recorded run keeps the simulated workspace and sounds: it never opens
    // a browser or sounds, and its state lines show what was asked for.
    if (!qEnvironmentVariableIsSet("BRIMVALE_OUT")) {
        m_workspace = std::make_unique<DesktopWorkspace>(report, DesktopWorkspace::defaultFolders(),
                                                         [this]() -> std::optional<quint32> {
                                                             for (const auto& screen : screens().all())
                                                                 if (screen.isNumbered) return screen.displayID;
                                                             return std::nullopt;
                                                         });
        auto* audio = dynamic_cast<OnDemandAudioHardware*>(m_audioHardware.get());
        // The sound output, when it is this desktop's, has said once already why nothing plays.
        m_sounds = std::make_unique<OnDemandSounds>(sound, report, [audio, sound, report] {
            if (audio) return audio->isAvailable();
            QString why;
            SoundStack* stack = sound->table<SoundStack>(&why);
            const bool answers = stack && stack->serverAnswers();
            if (!stack)
                report(QStringLiteral("sounds: no sound server answers (%1) — no sounds play").arg(why));
            else if (!answers)
                report(QStringLiteral("sounds: no sound server answers — no sounds play"));
            return answers;
        });
        m_fileWorkspace = std::make_unique<DesktopFileWorkspace>();
        // The desktop's picture settings, kept whole beside its pictures.
        m_wallpaperStore = std::make_unique<GnomeWallpaperStore>();
        // This executable, started directly once this process has ended.
        m_relauncher = std::make_unique<ThisProgramRelauncher>();
        // The login item as the desktop's autostart entry.
        m_loginItems = std::make_unique<AutostartLoginItems>();
        // Programs are packages here, never bundles: nothing to move.
        m_applicationBundle = std::make_unique<UnavailableApplicationBundle>();
    }
    // Windows stand where Qt's flags put them, and previews are decoded here.
    m_windowServer = std::make_unique<QtWindowServer>();
    m_thumbnailGenerator = std::make_unique<ImageReaderThumbnails>(clock());
    // Each lock and unlock is logged with the service that told of it.
    ScreenLock& lock = screenLock();
    const auto told = [this, report](const char* what) {
        return [this, report, what] {
            const QString source = m_lock ? m_lock->source() : QStringLiteral("the scenario");
            report(QStringLiteral("lock: %1 — told by %2").arg(QLatin1String(what), source));
        };
    };
    QObject::connect(&lock, &ScreenLock::screenLocked, &lock, told("locked"));
    QObject::connect(&lock, &ScreenLock::screenUnlocked, &lock, told("unlocked"));
}

ProgramHost::~ProgramHost() {
    // The players' threads, scripting and scripts reach m_players: they go first.
    m_threads.reset();
    m_appleScript.reset();
    m_playerScripting.reset();
    // What the quit path wrote to the desktop's settings reaches their store before the process ends.
    GnomeSettings::sync();
}

void ProgramHost::followPointer() { m_pointerFollower = std::make_unique<PointerFollower>(pointer(), clock()); }

void ProgramHost::followDesktop() {
    if (m_players) m_players->start();
    if (m_lock) m_lock->start();
    if (m_calendars) m_calendars->start();
    // A scenario's run keeps the simulated assertions, whatever this desktop has.
    if (!m_simulatedPower)
        m_powerAssertions = DBusPowerAssertions::choose([] { return QDBusConnection::sessionBus(); },
                                                        [] { return QDBusConnection::systemBus(); });
    if (!m_simulatedDrags)
        if (auto drags = X11DragMonitors::start()) m_mouseMonitors = std::move(drags);
}

QString ProgramHost::defaultsPath() { return QDir::homePath() + "/Library/Preferences/com.halvane.app.json"; }

QString ProgramHost::keychainFolder() { return QDir::homePath() + "/Library/Keychains/Brimvale"; }

std::unique_ptr<LockFileRunningApplications> ProgramHost::runningCopies(Reporter report) {
    return std::make_unique<LockFileRunningApplications>(runtimeFolder(), Application::bundleIdentifier(),
                                                         std::move(report));
}

QString ProgramHost::runtimeFolder() { return QDir::homePath() + "/Library/Application Support/Brimvale"; }

QString ProgramHost::urlSocketPath() {
    const QString fallback = runtimeFolder() + "/" + Application::bundleIdentifier() + ".sock";
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty() || !QDir::isAbsolutePath(runtime)) return fallback;
    struct stat info {};
    // Only a folder of this user's that others cannot enter: anyone who can
    // reach the socket could ask for scans.
    if (::stat(QFile::encodeName(runtime).constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::geteuid() || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return fallback;
    const QByteArray home = QFile::encodeName(QDir::homePath());
    const QString name =
        "halvane-" + QString::fromLatin1(QCryptographicHash::hash(home, QCryptographicHash::Sha256).toHex().left(16)) +
        ".sock";
    const QString path = QDir::cleanPath(runtime) + "/" + name;
    if (QFile::encodeName(path).size() > kMaxSocketPath) return fallback;
    return path;
}
