#pragma once

#include "platform/screens/WindowSpaces.h"

#include <QStringList>

// This desktop has no such window server, so only this form exists. Tests
// can take the framework or single functions away, make space creation
// fail, and read every call made.
class SimWindowSpaces final : public WindowSpaces {
public:
    std::optional<Functions> open(const QString& path) override;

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
