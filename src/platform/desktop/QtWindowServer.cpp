#include "platform/desktop/QtWindowServer.h"

#include <QGuiApplication>
#include <QWidget>

namespace {

// Changing a flag on a shown widget makes its window anew; set each only when it differs.
void setWindowFlagOnce(QWidget& window, Qt::WindowType flag, bool on) {
    if (window.windowFlags().testFlag(flag) != on) window.setWindowFlag(flag, on);
}

}  // namespace

void QtWindowServer::setLevel(QWidget& window, int level) {
    setWindowFlagOnce(window, Qt::WindowStaysOnTopHint, level > 0);
}

void QtWindowServer::setCollectionBehavior(QWidget& window, int behavior) {
    if (behavior & kIgnoresCycle) setWindowFlagOnce(window, Qt::Tool, true);
}

void QtWindowServer::setHasShadow(QWidget& window, bool shadow) {
    setWindowFlagOnce(window, Qt::NoDropShadowWindowHint, !shadow);
}

void QtWindowServer::setIgnoresMouseEvents(QWidget& window, bool ignores) {
    setWindowFlagOnce(window, Qt::WindowTransparentForInput, ignores);
    window.setAttribute(Qt::WA_TransparentForMouseEvents, ignores);
}

void QtWindowServer::orderFront(QWidget& window) {
    window.show();
    // Windows drawn into memory only have no stacking order.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) window.raise();
}

void QtWindowServer::orderOut(QWidget& window) { window.hide(); }
