/*
 * Moves windows between a space above the lock screen and the active space, using functions opened
 * through WindowSpaces. Each operation goes through api(), which opens them once, and the spaces
 * made are cached by level.
 */
#include "platform/screens/LockScreenSpace.h"

#include <QWidget>

namespace {

const QString kFramework = QStringLiteral("/System/Library/PrivateFrameworks/SkyLight.framework/Versions/A/SkyLight");
// Add the windows to the space and take them out of every other one.
constexpr int kAllSpacesMask = 7;

quint32 windowNumber(QWidget& window) { return quint32(window.winId()); }

}  // namespace

LockScreenSpace::LockScreenSpace(WindowSpaces& spaces) : m_windowSpaces(spaces) {}

const std::optional<LockScreenSpace::API>& LockScreenSpace::api() {
    if (m_loaded) return m_api;
    m_loaded = true;  // a failed load is not retried
    auto functions = m_windowSpaces.open(kFramework);
    // getActiveSpace is left out of this test because only the way back needs it: without it
    // isAvailable() is still true and returnToCurrentSpace() answers false.
    if (!functions || !functions->mainConnectionID || !functions->spaceCreate || !functions->spaceSetAbsoluteLevel ||
        !functions->showSpaces || !functions->addWindowsAndRemoveFromSpaces)
        return m_api;
    // Braced initialisers run from left to right, so the connection is fetched before the
    // functions are moved away.
    m_api = API{functions->mainConnectionID(), std::move(*functions)};
    return m_api;
}

bool LockScreenSpace::isAvailable() { return api().has_value(); }

void LockScreenSpace::reload() {
    // All three are dropped together, or space() would go on answering cached numbers without
    // asking the newly loaded functions.
    m_loaded = false;
    m_api.reset();
    m_spaces.clear();
}

std::optional<quint32> LockScreenSpace::space(Level level) {
    const qint32 absolute = qint32(level);
    if (const auto it = m_spaces.constFind(absolute); it != m_spaces.constEnd()) return *it;
    const auto& a = api();
    if (!a) return std::nullopt;
    const quint32 made = a->functions.spaceCreate(a->connection, 1, 0);
    if (made == 0) return std::nullopt;
    a->functions.spaceSetAbsoluteLevel(a->connection, made, absolute);
    a->functions.showSpaces(a->connection, {made});
    m_spaces.insert(absolute, made);
    return made;
}

bool LockScreenSpace::moveAboveLockScreen(QWidget& window) {
    // The reference stays valid across space(), since its own api() call finds the load already
    // done and leaves m_api alone.
    const auto& a = api();
    if (!a) return false;
    const auto high = space(Level::high);
    if (!high) return false;
    a->functions.addWindowsAndRemoveFromSpaces(a->connection, *high, {windowNumber(window)}, kAllSpacesMask);
    return true;
}

bool LockScreenSpace::returnToCurrentSpace(QWidget& window) {
    const auto& a = api();
    if (!a || !a->functions.getActiveSpace) return false;
    const quint32 active = a->functions.getActiveSpace(a->connection);
    if (active == 0) return false;
    a->functions.addWindowsAndRemoveFromSpaces(a->connection, active, {windowNumber(window)}, kAllSpacesMask);
    return true;
}
