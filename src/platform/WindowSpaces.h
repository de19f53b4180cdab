#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

// The window server's private space functions: make a space, lift it to an
// absolute level (above the login window), show it, and move windows into a
// space or back into the active one. The target desktop loads them at run
// time from a private framework; this desktop has no such window server, so
// only the simulated form exists. Tests can take the framework or single
// functions away, make space creation fail, and read every call made.
class WindowSpaces {
public:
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
    std::optional<Functions> open(const QString& path);

    // Simulation.
    // Whether the framework is there at all.
    void setAvailable(bool available) { m_available = available; }
    // Takes one function (by its exported name) out of the framework.
    void setMissing(const QString& name) { m_missing.append(name); }
    // The next `count` space creations fail.
    void failCreations(int count) { m_failingCreations = count; }
    // The active space (0: none can be read).
    void setActiveSpace(quint32 space) { m_activeSpace = space; }

    struct Space {
        quint32 id = 0;
        int level = 0;
        bool shown = false;
    };
    struct Move {
        quint32 space = 0;
        QList<quint32> windows;
        int mask = 0;
        bool operator==(const Move&) const = default;
    };
    int opens() const { return m_opens; }
    int connectionRequests() const { return m_connectionRequests; }
    int creationAttempts() const { return m_creationAttempts; }
    const QList<Space>& spaces() const { return m_spaces; }
    const QList<Move>& moves() const { return m_moves; }

private:
    bool m_available = true;
    QStringList m_missing;
    int m_failingCreations = 0;
    quint32 m_activeSpace = 1;
    quint32 m_nextSpace = 100;
    int m_opens = 0;
    int m_connectionRequests = 0;
    int m_creationAttempts = 0;
    QList<Space> m_spaces;
    QList<Move> m_moves;
};
