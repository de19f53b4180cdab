/*
 * Moves windows between the lock screen's level and the active space, using functions of a system
 * framework found at run time. Everything goes through api(), which loads the functions once, and
 * space(), which makes one space per level and reuses it. Both keep their results in one static
 * state without a lock, so calls must not overlap between threads.
 */
#include "platform/LockScreenSpace.h"

#include <QHash>
#include <QWidget>

#include "platform/Host.h"
#include "platform/WindowSpaces.h"

namespace LockScreenSpace {

namespace {

const QString kFramework = QStringLiteral("/System/Library/PrivateFrameworks/SkyLight.framework/Versions/A/SkyLight");
// Add the windows to the space and take them out of every other one.
constexpr int kAllSpacesMask = 7;

struct API {
    quint32 connection = 0;
    WindowSpaces::Functions functions;
};

struct State {
    bool loaded = false;
    std::optional<API> api;
    QHash<qint32, quint32> spaces;  // absolute level -> space
};

State& state() {
    static State s;
    return s;
}

const std::optional<API>& api() {
    State& s = state();
    if (s.loaded) return s.api;
    s.loaded = true;  // a failed load is not retried
    auto functions = Host::current().windowSpaces().open(kFramework);
    // getActiveSpace is not required here: without it windows can still be raised, and only
    // returnToCurrentSpace() answers false.
    if (!functions || !functions->mainConnectionID || !functions->spaceCreate || !functions->spaceSetAbsoluteLevel ||
        !functions->showSpaces || !functions->addWindowsAndRemoveFromSpaces)
        return s.api;
    // Braces evaluate from left to right, so the connection is fetched before the functions are
    // moved away.
    s.api = API{functions->mainConnectionID(), std::move(*functions)};
    return s.api;
}

// winId() creates the native window if the widget has none yet.
quint32 windowNumber(QWidget& window) { return quint32(window.winId()); }

}  // namespace

bool isAvailable() { return api().has_value(); }

std::optional<quint32> space(Level level) {
    State& s = state();
    const qint32 absolute = qint32(level);
    if (const auto it = s.spaces.constFind(absolute); it != s.spaces.constEnd()) return *it;
    const auto& a = api();
    if (!a) return std::nullopt;
    const quint32 made = a->functions.spaceCreate(a->connection, 1, 0);
    // Zero means no space was made. It is not remembered, so the next call tries again, unlike a
    // failed load.
    if (made == 0) return std::nullopt;
    a->functions.spaceSetAbsoluteLevel(a->connection, made, absolute);
    // The space gets its level before it is shown, and is stored only after both steps.
    a->functions.showSpaces(a->connection, {made});
    s.spaces.insert(absolute, made);
    return made;
}

bool moveAboveLockScreen(QWidget& window) {
    const auto& a = api();
    if (!a) return false;
    const auto high = space(Level::high);
    if (!high) return false;
    a->functions.addWindowsAndRemoveFromSpaces(a->connection, *high, {windowNumber(window)}, kAllSpacesMask);
    return true;
}

bool returnToCurrentSpace(QWidget& window) {
    const auto& a = api();
    if (!a || !a->functions.getActiveSpace) return false;
    const quint32 active = a->functions.getActiveSpace(a->connection);
    // Without a known active space the window stays where it is.
    if (active == 0) return false;
    a->functions.addWindowsAndRemoveFromSpaces(a->connection, active, {windowNumber(window)}, kAllSpacesMask);
    return true;
}

// Forgets the load and the spaces without destroying the spaces. The state outlives any host, so
// after another host is installed the old functions stay in use until this is called.
void reset() { state() = State{}; }

}  // namespace LockScreenSpace
