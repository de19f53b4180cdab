#pragma once

#include <QtGlobal>

#include <functional>
#include <optional>

// The desktop's private display framework, loaded by path at run time, and
// its two brightness functions. The framework may be missing (or lack either
// function); then there are no functions at all.
class DisplayBrightness {
public:
    using Status = qint32;                    // 0 is success
    static constexpr Status kFailure = 1000;  // what a refused read or write answers here

    struct Functions {
        // Reads a display's brightness into the float; answers a status.
        std::function<Status(quint32 displayID, float* level)> get;
        // Writes a display's brightness; answers a status.
        std::function<Status(quint32 displayID, float level)> set;
    };

    DisplayBrightness() = default;
    virtual ~DisplayBrightness() = default;
    DisplayBrightness(const DisplayBrightness&) = delete;
    DisplayBrightness& operator=(const DisplayBrightness&) = delete;

    // The two functions, loaded at the first call and kept for the life of
    // this service (the process): the framework is never unloaded, and a failed
    // load is never tried again. Nothing when the framework or either function
    // is missing. Any thread may call.
    virtual std::optional<Functions> functions() = 0;
};
