#include "platform/SimulatedHost.h"

#include "platform/ScreenLock.h"
#include "platform/Screens.h"
#include "platform/RunningApplications.h"
#include "platform/AppleEvents.h"
#include "platform/RealThreads.h"
#include "platform/SimThreads.h"

#include <cstdio>
#include <cstdlib>

SimulatedHost::SimulatedHost() : SimulatedHost(Options{}) {}

SimulatedHost::SimulatedHost(Options options) {
    m_clock = options.clock ? std::move(options.clock) : std::make_unique<SimClock>();
    m_defaults = std::make_unique<UserDefaults>(options.defaultsFile, options.report);
    m_screenLock = std::make_unique<ScreenLock>();
    m_screens = std::make_unique<Screens>();
    m_runningApplications = std::make_unique<RunningApplications>();
    if (auto* sim = dynamic_cast<SimClock*>(m_clock.get()))
        m_threads = std::make_unique<SimThreads>(*sim);
    else
        m_threads = std::make_unique<RealThreads>();
    m_appleEvents = std::make_unique<AppleEvents>(*m_threads);
}

SimulatedHost::~SimulatedHost() = default;

SimClock& SimulatedHost::simClock() const {
    auto* sim = dynamic_cast<SimClock*>(m_clock.get());
    if (!sim) {
        std::fprintf(stderr, "Brimvale: this host runs on real time\n");
        std::abort();
    }
    return *sim;
}
