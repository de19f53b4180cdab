#pragma once

#include "platform/Host.h"
#include "platform/SimClock.h"
#include "platform/UserDefaults.h"

#include <QString>

// The stand-in for the desktop's services: every service is scriptable by
// tests and by the scenario harness. `clock` is a virtual SimClock unless a
// real clock is handed in (the program runs on real time).
class SimulatedHost : public Host {
public:
    struct Options {
        std::unique_ptr<Clock> clock;       // default: a SimClock
        QString defaultsFile;               // default: in memory
        UserDefaults::Reporter report;      // where settings and keychain problems are reported
        QString keychainFolder;             // default: secrets in memory only
    };
    SimulatedHost();
    explicit SimulatedHost(Options options);
    ~SimulatedHost() override;

    // The virtual clock; only valid when no real clock was handed in.
    SimClock& simClock() const;
};
