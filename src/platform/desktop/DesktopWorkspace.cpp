/*
 * Opens links through Qt's desktop services after deciding whether anything here handles the
 * scheme, which it learns by running xdg-mime. The calls that would start, locate or picture an
 * application have fixed negative answers. Refusals are remembered so that a repeated request does
 * not repeat its report.
 */
#include "platform/desktop/DesktopWorkspace.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

DesktopWorkspace::DesktopWorkspace(Reporter report) : m_report(std::move(report)) {}

bool DesktopWorkspace::isWebLink(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == "http" || scheme == "https" || scheme == "mailto";
}

bool DesktopWorkspace::open(const QUrl& url) {
    // The web link test comes first, so common links skip the xdg-mime process. For other schemes
    // the handler's name matters only as a yes or no.
    if (isWebLink(url) || applicationFor(url)) return QDesktopServices::openUrl(url);
    const QString scheme = url.scheme().toLower();
    if (!m_reportedSchemes.contains(scheme)) {
        m_reportedSchemes.insert(scheme);
        if (m_report)
            m_report(QStringLiteral("workspace: no application opens \"%1:\" links here — not opened").arg(scheme));
    }
    return false;
}

// Blocks the caller while the query runs. For a "webcal:" link it asks for the default of
// "x-scheme-handler/webcal".
std::optional<QString> DesktopWorkspace::applicationFor(const QUrl& url) const {
    const QString scheme = url.scheme().toLower();
    if (scheme.isEmpty()) return std::nullopt;
    const QString xdgMime = QStandardPaths::findExecutable("xdg-mime");
    if (xdgMime.isEmpty()) return std::nullopt;
    QProcess query;
    query.start(xdgMime, {"query", "default", "x-scheme-handler/" + scheme});
    // The MIME database answers at once; a stuck query counts as no answer.
    if (!query.waitForFinished(2000) || query.exitCode() != 0) {
        query.kill();
        return std::nullopt;
    }
    const QString app = QString::fromUtf8(query.readAllStandardOutput()).trimmed();
    // The query can succeed and print nothing, which means no handler is registered.
    if (app.isEmpty()) return std::nullopt;
    return app;
}

bool DesktopWorkspace::launch(const QString& bundleID) {
    // This flag is shared with openApplication(): whichever is refused first reports, and the
    // other then stays silent.
    if (!m_reportedLaunch) {
        m_reportedLaunch = true;
        if (m_report)
            m_report(QStringLiteral("workspace: applications cannot be started by identifier here — \"%1\" not started")
                         .arg(bundleID));
    }
    return false;
}

std::optional<QString> DesktopWorkspace::applicationLocation(const QString&) const { return std::nullopt; }

// "/opt/x/tool.desktop" gives "tool.desktop"; a path ending in a slash gives an empty name.
QString DesktopWorkspace::displayName(const QString& path) const { return QFileInfo(path).fileName(); }

QImage DesktopWorkspace::icon(const QString&) const { return {}; }

bool DesktopWorkspace::openApplication(const QString& path) {
    if (!m_reportedLaunch) {
        m_reportedLaunch = true;
        if (m_report)
            m_report(QStringLiteral("workspace: applications cannot be opened here — \"%1\" not opened").arg(path));
    }
    return false;
}
