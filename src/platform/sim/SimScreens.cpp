/*
 * Holds a list of displays that is replaced whole, with changed() emitted on each replacement,
 * even by an equal list. Following Qt means rebuilding that list from scratch on every screen
 * signal.
 */
#include "platform/sim/SimScreens.h"

#include "platform/ScreenCoordinates.h"

#include <QGuiApplication>
#include <QScreen>

void SimScreens::setScreens(QList<ScreenInfo> screens) {
    m_screens = std::move(screens);
    emit changed();
}

QList<ScreenInfo> SimScreens::fromQt() {
    QList<ScreenInfo> result;
    const auto screens = QGuiApplication::screens();
    if (screens.isEmpty()) return result;
    // One height serves as the reference for every screen, so that all frames land in the same
    // y-up space.
    const double firstHeight = screens.front()->geometry().height();
    // Numbered by position on each call: when the first of three screens goes, those that were 2
    // and 3 become 1 and 2.
    quint32 id = 1;
    for (QScreen* screen : screens) {
        ScreenInfo info;
        info.displayID = id++;
        info.name = screen->name();
        info.frame = ScreenCoordinates::fromQt(QRectF(screen->geometry()), firstHeight);
        info.isBuiltIn = (screen == screens.front());
        result.append(info);
    }
    return result;
}

void SimScreens::followQt() {
    setScreens(fromQt());
    auto* app = qGuiApp;
    if (!app) return;
    auto refresh = [this] { setScreens(fromQt()); };
    auto watch = [this, refresh](QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, refresh);
        connect(screen, &QScreen::availableGeometryChanged, this, refresh);
    };
    // Screens already present send no screenAdded, so they are watched here.
    for (QScreen* screen : QGuiApplication::screens()) watch(screen);
    connect(app, &QGuiApplication::screenAdded, this, [watch, refresh](QScreen* screen) {
        watch(screen);
        refresh();
    });
    // Queued, so the list no longer holds the screen that is going away.
    connect(app, &QGuiApplication::screenRemoved, this, refresh, Qt::QueuedConnection);
    connect(app, &QGuiApplication::primaryScreenChanged, this, refresh);
}
