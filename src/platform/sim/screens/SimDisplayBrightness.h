#pragma once

#include "platform/screens/DisplayBrightness.h"

#include <QHash>

#include <mutex>

// There is no such framework on this machine: the framework, its displays'
// brightness and their failures are set by tests and the scenario harness,
// and every load is counted.
class SimDisplayBrightness final : public DisplayBrightness {
public:
    std::optional<Functions> functions() override;

    // What a load finds (all present by default).
    void setInstalled(bool framework, bool getFunction = true, bool setFunction = true);
    int loadAttempts() const;

    // A display's brightness as the framework sees it. A display without a
    // level (or set unreadable/unwritable) answers kFailure.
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
