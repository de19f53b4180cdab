#pragma once

#include "platform/SimulatedHost.h"

// The host the program runs on here: real time and a settings file under the
// user's home, with the remaining desktop services simulated (scriptable by a
// scenario). Settings problems go to the log.
class ProgramHost final : public SimulatedHost {
public:
    ProgramHost();

    static QString defaultsPath();
};
