/*
 * Records each request to open or launch before working out the answer, so refused requests are
 * listed too. The answers come from the scheme table and the launchable set.
 */
#include "platform/SimWorkspace.h"

#include "platform/DesktopWorkspace.h"

bool SimWorkspace::open(const QUrl& url) {
    m_opened.append(url);
    return DesktopWorkspace::isWebLink(url) || applicationFor(url).has_value();
}

std::optional<QString> SimWorkspace::applicationFor(const QUrl& url) const {
    // Schemes are lower-cased here and in setApplication(), so a handler set for "MAILTO" is found
    // for a mailto link.
    const QString app = m_applications.value(url.scheme().toLower());
    if (app.isEmpty()) return std::nullopt;
    return app;
}

bool SimWorkspace::launch(const QString& bundleID) {
    m_launched.append(bundleID);
    return m_launchable.contains(bundleID);
}

void SimWorkspace::setApplication(const QString& scheme, const QString& bundleID) {
    if (bundleID.isEmpty())
        m_applications.remove(scheme.toLower());
    else
        m_applications.insert(scheme.toLower(), bundleID);
}

void SimWorkspace::setLaunchable(const QString& bundleID, bool launches) {
    if (launches)
        m_launchable.insert(bundleID);
    else
        m_launchable.remove(bundleID);
}
