#pragma once

#include <QHash>
#include <QtGlobal>

#include <functional>
#include <mutex>
#include <optional>

// The desktop's private display framework, loaded by path at run time, and
// its two brightness functions. The framework may be missing (or lack either
// function); then there are no functions at all. There is no such framework on
// this machine: the framework, its displays' brightness and their failures
// are simulated and set by tests and the scenario harness.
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
    DisplayBrightness(const DisplayBrightness&) = delete;
    DisplayBrightness& operator=(const DisplayBrightness&) = delete;

    // The two functions, loaded at the first call and kept for the life of
    // this service (the process): the framework is never unloaded, and a failed
    // load is never tried again. Nothing when the framework or either function
    // is missing. Any thread may call.
    std::optional<Functions> functions();

    // Simulation: what a load finds (all present by default).
    void setInstalled(bool framework, bool getFunction = true, bool setFunction = true);
    int loadAttempts() const;

    // Simulation: a display's brightness as the framework sees it. A display
    // without a level (or set unreadable/unwritable) answers kFailure.
    void setLevel(quint32 displayID, float level);
    std::optional<float> level(quint32 displayID) const;
    void setReadable(quint32 displayID, bool readable);
    void setWritable(quint32 displayID, bool writable);

private:
    struct Display {
        std::optional<float> level;
        bool readable = true;
        bool writable = true;
    };
    Status read(quint32 displayID, float* level) const;
    Status write(quint32 displayID, float level);

    mutable std::mutex m_mutex;
    bool m_framework = true;
    bool m_getFunction = true;
    bool m_setFunction = true;
    int m_loadAttempts = 0;
    std::optional<std::optional<Functions>> m_loaded;  // outer: a load was made
    QHash<quint32, Display> m_displays;
};
