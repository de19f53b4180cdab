#pragma once

#include <memory>

class Clock;
class UserDefaults;
class ScreenLock;
class Screens;
class AudioHardware;
class DisplayBrightness;
class PowerAssertions;

// The one process-wide provider of the OS services. The program installs a
// host at start; each test installs a simulated one. Services are owned here.
//
// Adding a service: one member and accessor here, and its construction in
// SimulatedHost (and in the program's host when it differs).
class Host {
public:
    Host();
    virtual ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // The installed host. Calling it with none installed is a programming error.
    static Host& current();
    static bool isInstalled();
    // Makes `host` current (not owned); nullptr uninstalls.
    static void install(Host* host);

    Clock& clock() const { return *m_clock; }
    UserDefaults& defaults() const { return *m_defaults; }
    ScreenLock& screenLock() const { return *m_screenLock; }
    Screens& screens() const { return *m_screens; }
    AudioHardware& audioHardware() const { return *m_audioHardware; }
    DisplayBrightness& displayBrightness() const { return *m_displayBrightness; }
    PowerAssertions& powerAssertions() const { return *m_powerAssertions; }

protected:
    std::unique_ptr<Clock> m_clock;
    std::unique_ptr<UserDefaults> m_defaults;
    std::unique_ptr<ScreenLock> m_screenLock;
    std::unique_ptr<Screens> m_screens;
    std::unique_ptr<AudioHardware> m_audioHardware;
    std::unique_ptr<DisplayBrightness> m_displayBrightness;
    std::unique_ptr<PowerAssertions> m_powerAssertions;
};
