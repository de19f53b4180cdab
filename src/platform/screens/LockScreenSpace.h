#pragma once

#include <QHash>
#include <QtGlobal>
#include <optional>

#include "platform/screens/WindowSpaces.h"

class QWidget;

// A window-server space above the login window, so that a window put into it
// stays visible while the Mac is locked, and the way back into the active
// space. The window server's functions are loaded once, on first use; each
// level's space is made once and kept for the life of the host. Every
// operation degrades to doing nothing when the functions are missing. Main
// thread only.
class LockScreenSpace {
public:
    enum class Level : qint32 {
        high = 400,  // what every caller uses
        low = 150,
    };

    // `spaces` must outlive this.
    explicit LockScreenSpace(WindowSpaces& spaces);
    LockScreenSpace(const LockScreenSpace&) = delete;
    LockScreenSpace& operator=(const LockScreenSpace&) = delete;

    // Whether the window server's space functions could be loaded.
    bool isAvailable();

    // The space made for `level`, made (and shown) on the first call; none
    // when the functions are missing or the window server made none. A failed
    // creation is not remembered, so the next call tries again.
    std::optional<quint32> space(Level level);

    // Puts the window into the high space, out of every other space. False
    // when that space can't be had.
    bool moveAboveLockScreen(QWidget& window);

    // Puts the window back into the active space. False without the functions
    // or when the active space can't be read.
    bool returnToCurrentSpace(QWidget& window);
    // Forgets the functions and the spaces made: the next use loads them
    // again (the simulated window server gained or lost its spaces).
    void reload();

private:
    struct API {
        quint32 connection = 0;
        WindowSpaces::Functions functions;
    };

    const std::optional<API>& api();

    WindowSpaces& m_windowSpaces;
    bool m_loaded = false;
    std::optional<API> m_api;
    QHash<qint32, quint32> m_spaces;  // absolute level -> space
};
