#pragma once

#include "platform/SimulatedHost.h"

// The host the program runs on here: real time, a settings file under the
// user's home and Qt's view of the network, with the remaining desktop
// services simulated (scriptable by a scenario). Settings problems go to the log.
class ProgramHost final : public SimulatedHost {
public:
    ProgramHost();

    static QString defaultsPath();
};
