/*
 * Sets up the host's clock, settings store and a group of scripted services, and gives checked
 * access to the virtual clock.
 */
#include "platform/SimulatedHost.h"

#include "platform/AudioHardware.h"
#include "platform/DisplayBrightness.h"
#include "platform/PowerAssertions.h"
#include "platform/ScreenLock.h"
#include "platform/Screens.h"

#include <cstdio>
#include <cstdlib>

SimulatedHost::SimulatedHost() : SimulatedHost(Options{}) {}

SimulatedHost::SimulatedHost(Options options) {
    // A clock handed in is taken over by the host; a SimClock is made only when there is none.
    m_clock = options.clock ? std::move(options.clock) : std::make_unique<SimClock>();
    m_defaults = std::make_unique<UserDefaults>(options.defaultsFile, options.report);
    m_screenLock = std::make_unique<ScreenLock>();
    m_screens = std::make_unique<Screens>();
    m_audioHardware = std::make_unique<AudioHardware>();
    m_displayBrightness = std::make_unique<DisplayBrightness>();
    m_powerAssertions = std::make_unique<PowerAssertions>();
}

SimulatedHost::~SimulatedHost() = default;

SimClock& SimulatedHost::simClock() const {
    // The clock may be a real one, so its type is checked at run time; on a mismatch the process
    // prints a message and aborts, because a reference cannot report failure.
    auto* sim = dynamic_cast<SimClock*>(m_clock.get());
    if (!sim) {
        std::fprintf(stderr, "Brimvale: this host runs on real time\n");
        std::abort();
    }
    return *sim;
}
