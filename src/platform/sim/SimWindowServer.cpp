/*
 * Records are keyed by object name and start at zero on first use, so windows with the same name
 * share one.
 */
#include "platform/sim/SimWindowServer.h"

#include <QWidget>

void SimWindowServer::setLevel(QWidget& window, int level) { m_windows[window.objectName()].level = level; }

void SimWindowServer::setCollectionBehavior(QWidget& window, int behavior) {
    m_windows[window.objectName()].behavior = behavior;
}

void SimWindowServer::orderFront(QWidget& window) {
    ++m_windows[window.objectName()].orderedFront;
    window.show();
}
