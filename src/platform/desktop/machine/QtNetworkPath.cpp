/*
 * Translates Qt's reachability into a satisfied or unsatisfied network path. isAvailable loads the
 * backend and remembers the outcome; start then reports the current state and each later change.
 */
#include "platform/desktop/machine/QtNetworkPath.h"

#include <QNetworkInformation>

namespace {

void deliver(QtNetworkPath& path, QNetworkInformation::Reachability reachability) {
    switch (reachability) {
    case QNetworkInformation::Reachability::Online: emit path.pathUpdated(true); break;
    case QNetworkInformation::Reachability::Disconnected:
    case QNetworkInformation::Reachability::Local:
    case QNetworkInformation::Reachability::Site: emit path.pathUpdated(false); break;
    case QNetworkInformation::Reachability::Unknown: break;
    }
}

}  // namespace

bool QtNetworkPath::isAvailable() const {
    // A failed load is remembered as well, so it is tried once.
    if (m_backend < 0) {
        const bool loaded = QNetworkInformation::instance() || QNetworkInformation::loadDefaultBackend();
        m_backend = loaded && QNetworkInformation::instance()->supports(QNetworkInformation::Feature::Reachability);
    }
    return m_backend == 1;
}

void QtNetworkPath::start() {
    if (m_started) return;
    m_started = true;
    if (!isAvailable()) return;
    QNetworkInformation* info = QNetworkInformation::instance();
    connect(info, &QNetworkInformation::reachabilityChanged, this,
            [this](QNetworkInformation::Reachability reachability) { deliver(*this, reachability); });
    // Emitted within start itself, so receivers must be connected to pathUpdated beforehand.
    // Subscribing comes first so that no change falls between.
    deliver(*this, info->reachability());
}
