/*
 * Holds a list of screens and an optional main screen, replaced together by setScreens, which then
 * emits changed(). Under followQt each signal from Qt rebuilds the whole list through fromQt and
 * passes it to setScreens, so listeners see the same path whether a test or a real display made
 * the change.
 */
#include "platform/sim/screens/SimScreens.h"

#include "platform/screens/ScreenCoordinates.h"

#include <QGuiApplication>
#include <QScreen>

void SimScreens::setScreens(QList<ScreenInfo> screens, std::optional<quint32> mainID) {
    m_screens = std::move(screens);
    m_mainID = mainID;
    emit changed();
}

std::optional<ScreenInfo> SimScreens::main() const {
    // A marked screen that is no longer in the list falls through to the base class's choice
    // instead of giving none.
    if (m_mainID)
        if (auto screen = byID(*m_mainID)) return screen;
    return Screens::main();
}

QList<ScreenInfo> SimScreens::fromQt(std::optional<quint32>* primary) {
    QList<ScreenInfo> result;
    const auto screens = QGuiApplication::screens();
    if (screens.isEmpty()) return result;
    // Every screen is converted against the first one's height, so that all share one origin.
    const double firstHeight = screens.front()->geometry().height();
    // Numbers follow list order and are not lasting: of screens 1 and 2, the second becomes 1 once
    // the first is gone.
    quint32 id = 1;
    for (QScreen* screen : screens) {
        ScreenInfo info;
        info.displayID = id++;
        info.name = screen->name();
        info.frame = ScreenCoordinates::fromQt(QRectF(screen->geometry()), firstHeight);
        info.visibleFrame = ScreenCoordinates::fromQt(QRectF(screen->availableGeometry()), firstHeight);
        info.isBuiltIn = (screen == screens.front());
        info.backingScale = screen->devicePixelRatio();
        if (primary && screen == QGuiApplication::primaryScreen()) *primary = info.displayID;
        result.append(info);
    }
    return result;
}

void SimScreens::followQt() {
    auto refresh = [this] {
        std::optional<quint32> primary;
        auto screens = fromQt(&primary);
        setScreens(std::move(screens), primary);
    };
    refresh();
    auto* app = qGuiApp;
    if (!app) return;
    auto watch = [this, refresh](QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, refresh);
        connect(screen, &QScreen::availableGeometryChanged, this, refresh);
    };
    for (QScreen* screen : QGuiApplication::screens()) watch(screen);
    // A screen added later needs its own geometry connections before the refresh, or its later
    // changes would go unnoticed.
    connect(app, &QGuiApplication::screenAdded, this, [watch, refresh](QScreen* screen) {
        watch(screen);
        refresh();
    });
    // Queued, so the list no longer holds the screen that is going away.
    connect(app, &QGuiApplication::screenRemoved, this, refresh, Qt::QueuedConnection);
    connect(app, &QGuiApplication::primaryScreenChanged, this, refresh);
}
