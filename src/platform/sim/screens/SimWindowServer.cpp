/*
 * Records each call under the window's object name, creating the entry with defaults on first use,
 * so windows sharing a name share a record. The order counters grow on every call, even when the
 * window is already shown or hidden.
 */
#include "platform/sim/screens/SimWindowServer.h"

#include <QWidget>

void SimWindowServer::setLevel(QWidget& window, int level) { m_windows[window.objectName()].level = level; }

void SimWindowServer::setCollectionBehavior(QWidget& window, int behavior) {
    m_windows[window.objectName()].behavior = behavior;
}

void SimWindowServer::setHasShadow(QWidget& window, bool shadow) { m_windows[window.objectName()].hasShadow = shadow; }

void SimWindowServer::setIgnoresMouseEvents(QWidget& window, bool ignores) {
    m_windows[window.objectName()].ignoresMouse = ignores;
}

void SimWindowServer::orderFront(QWidget& window) {
    ++m_windows[window.objectName()].orderedFront;
    window.show();
}

void SimWindowServer::orderOut(QWidget& window) {
    ++m_windows[window.objectName()].orderedOut;
    window.hide();
}
