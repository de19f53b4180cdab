#pragma once

#include <QProcessEnvironment>
#include <QString>

// Which of Qt's platforms the program asks for, from the environment it
// starts in, before Qt's application object exists. A Wayland client can
// neither place a panel at the top centre of a screen nor keep it above
// other windows, and the pointer follower reads X input; so where a Wayland
// session also offers X (Xwayland: WAYLAND_DISPLAY and DISPLAY both set) and
// nobody chose a platform (QT_QPA_PLATFORM unset), the program runs through
// X. With Wayland and no X it runs as it can and says once why the island is
// not where it belongs. A platform chosen by hand is left alone.
struct QtPlatformChoice {
    static constexpr const char* kWaylandOnly =
        "Brimvale: a Wayland session without X — Wayland lets no program place its own window, so the island cannot "
        "be placed at the top centre of the screen nor kept above other windows; start the session's X support "
        "(Xwayland) for the island to sit in its place";

    // The value for QT_QPA_PLATFORM, or "" to leave it as it is.
    QString platform;
    // The one line to print, or "".
    QString warning;

    static QtPlatformChoice forEnvironment(const QProcessEnvironment& environment);
    // Sets QT_QPA_PLATFORM and prints the warning to stderr, as chosen from
    // this process's environment. Before the application object is made.
    static void apply();
};
