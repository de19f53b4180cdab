#pragma once

#include "platform/SimulatedHost.h"

// The host the program runs on here: real time, a settings file under the
// user's home and Qt's view of the network, with the remaining desktop
// services simulated (scriptable by a scenario). Other running copies are seen
// through a per-user lock file, and URLs arrive on a per-user local socket.
// Problems go to the log.
class ProgramHost final : public SimulatedHost {
public:
    ProgramHost();

    static QString defaultsPath();
    // Where the running-copy lock and the URL socket live.
    static QString runtimeFolder();
};
