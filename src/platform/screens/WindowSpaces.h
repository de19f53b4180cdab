#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

// The window server's private space functions: make a space, lift it to an
// absolute level (above the login window), show it, and move windows into a
// space or back into the active one. The target desktop loads them at run
// time from a private framework.
class WindowSpaces {
public:
    virtual ~WindowSpaces() = default;

    // The framework's entry points; a function the framework lacks is empty.
    struct Functions {
        std::function<quint32()> mainConnectionID;
        std::function<quint32(quint32 connection, int kind, int options)> spaceCreate;  // 0: failed
        std::function<void(quint32 connection, quint32 space, int level)> spaceSetAbsoluteLevel;
        std::function<void(quint32 connection, const QList<quint32>& spaces)> showSpaces;
        std::function<void(quint32 connection, quint32 space, const QList<quint32>& windows, int mask)>
            addWindowsAndRemoveFromSpaces;
        std::function<quint32(quint32 connection)> getActiveSpace;  // 0: none
    };

    // The names the framework exports them under.
    static constexpr const char* kMainConnectionID = "SLSMainConnectionID";
    static constexpr const char* kSpaceCreate = "SLSSpaceCreate";
    static constexpr const char* kSpaceSetAbsoluteLevel = "SLSSpaceSetAbsoluteLevel";
    static constexpr const char* kShowSpaces = "SLSShowSpaces";
    static constexpr const char* kAddWindowsAndRemoveFromSpaces = "SLSSpaceAddWindowsAndRemoveFromSpaces";
    static constexpr const char* kGetActiveSpace = "SLSGetActiveSpace";

    // Opens the framework at `path` with immediate binding and looks its
    // functions up; none when the framework can't be opened.
    virtual std::optional<Functions> open(const QString& path) = 0;
};
