/*
 * Hands out a table of lambdas that stand in for the framework's functions and write what they are
 * told into this object's counters and lists, where tests read it. The lambdas hold a bare `this`,
 * so it must outlive them.
 */
#include "platform/sim/screens/SimWindowSpaces.h"

std::optional<WindowSpaces::Functions> SimWindowSpaces::open(const QString&) {
    ++m_opens;
    if (!m_available) return std::nullopt;
    constexpr quint32 kConnection = 7;
    Functions f;
    // Checked once per open: a function taken away later stays in tables already handed out.
    auto has = [this](const char* name) { return !m_missing.contains(QString::fromLatin1(name)); };
    if (has(kMainConnectionID))
        f.mainConnectionID = [this] {
            ++m_connectionRequests;
            return kConnection;
        };
    if (has(kSpaceCreate))
        f.spaceCreate = [this](quint32, int, int) -> quint32 {
            ++m_creationAttempts;
            // Failed attempts count but use up no number: after failCreations(2) the first two
            // calls give 0 and the third gives 100, if none was created before.
            if (m_failingCreations > 0) {
                --m_failingCreations;
                return 0;
            }
            m_spaces.append(Space{m_nextSpace, 0, false});
            return m_nextSpace++;
        };
    if (has(kSpaceSetAbsoluteLevel))
        f.spaceSetAbsoluteLevel = [this](quint32, quint32 space, int level) {
            for (auto& s : m_spaces)
                if (s.id == space) s.level = level;
        };
    if (has(kShowSpaces))
        f.showSpaces = [this](quint32, const QList<quint32>& spaces) {
            for (auto& s : m_spaces)
                if (spaces.contains(s.id)) s.shown = true;
        };
    if (has(kAddWindowsAndRemoveFromSpaces))
        f.addWindowsAndRemoveFromSpaces = [this](quint32, quint32 space, const QList<quint32>& windows, int mask) {
            m_moves.append(Move{space, windows, mask});
        };
    if (has(kGetActiveSpace)) f.getActiveSpace = [this](quint32) { return m_activeSpace; };
    return f;
}
