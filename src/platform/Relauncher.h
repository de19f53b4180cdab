#pragma once

// Starts a fresh copy of the program once this process has ended.
class Relauncher {
public:
    virtual ~Relauncher() = default;

    // Arranges for the program to start again after this process exits and
    // returns at once; the caller is expected to exit soon. False when that
    // could not be arranged (then nothing will start).
    virtual bool relaunchAfterExit() = 0;
};
