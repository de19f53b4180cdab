#pragma once

#include "platform/screens/DisplayBrightness.h"

#include <QDBusConnection>
#include <QString>

#include <functional>
#include <mutex>

// The built-in panel's brightness on this desktop. The kernel shows each
// backlight as a folder (/sys/class/backlight/<device>/) whose `brightness`
// and `max_brightness` say the level; those files are writable only by root,
// so a level is set through logind's SetBrightness on the caller's session,
// which lets the user at the seat change it. A machine without a backlight (a
// desktop monitor, a virtual machine) has no functions: brightness is
// unavailable, said once through `report`. The display asked for is not
// looked at: a backlight belongs to the built-in panel. Any thread may call.
class BacklightBrightness final : public DisplayBrightness {
public:
    using Bus = std::function<QDBusConnection()>;
    using Reporter = std::function<void(const QString&)>;

    // `folder` holds the backlights (kFolder on this desktop).
    BacklightBrightness(QString folder, Bus system, Reporter report);

    std::optional<Functions> functions() override;

    // The backlight to use: of those whose largest level reads as a positive
    // number, the first by kind (the firmware's, then the platform driver's,
    // then the graphics card's own "raw" one, then any other) and then by
    // name; none when there is no such backlight.
    static std::optional<QString> chooseDevice(const QString& folder);

    static constexpr const char* kFolder = "/sys/class/backlight";
    static constexpr const char* kLogin = "org.freedesktop.login1";
    // The session of whoever calls.
    static constexpr const char* kSessionPath = "/org/freedesktop/login1/session/auto";
    static constexpr int kCallTimeoutMs = 500;

private:
    Status read(float* level) const;
    Status write(float level) const;

    QString m_folder;
    Bus m_system;
    Reporter m_report;
    std::mutex m_mutex;  // guards the one load
    bool m_loaded = false;
    std::optional<QString> m_device;
};
