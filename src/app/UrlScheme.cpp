#include "app/UrlScheme.h"

#include <QRegularExpression>
#include <optional>

#include "base/ScanLog.h"
#include "platform/Alerts.h"
#include "platform/Application.h"

namespace {

// The host exactly as written in the URL (QUrl lowers its case, and hosts
// are compared case-sensitively); none for a URL that does not parse or has
// no host.
std::optional<QString> hostOf(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
    const qsizetype start = text.indexOf(QStringLiteral("://"));
    if (start < 0) return std::nullopt;
    QString authority = text.mid(start + 3);
    const qsizetype end = authority.indexOf(QRegularExpression(QStringLiteral("[/?#]")));
    if (end >= 0) authority.truncate(end);
    authority = authority.mid(authority.lastIndexOf(QLatin1Char('@')) + 1);
    if (!authority.startsWith(QLatin1Char('['))) {
        const qsizetype colon = authority.indexOf(QLatin1Char(':'));
        if (colon >= 0) authority.truncate(colon);
    }
    const QString host = QUrl::fromPercentEncoding(authority.toUtf8());
    // Only a host that QUrl read the same way is trusted.
    if (host.compare(url.host(), Qt::CaseInsensitive) != 0) return std::nullopt;
    return host;
}

void run(const std::function<void()>& action) {
    if (action) action();
}

}  // namespace

UrlScheme::UrlScheme(Alerts& alerts, Application& application, Actions actions, Reporter report)
    : m_alerts(alerts), m_application(application), m_actions(std::move(actions)), m_report(std::move(report)) {
    if (!m_report) m_report = ScanLog::write;
}

bool UrlScheme::confirm(const QString& message, const QString& informative, const QString& accept) {
    // The alert's own event loop delivers further URLs into handle().
    if (m_confirming) {
        if (!m_droppedThisBurst)
            m_report(
                QStringLiteral("url: a link confirmation is already showing — dropping further scan and set-up "
                               "links until it is answered"));
        m_droppedThisBurst = true;
        return false;
    }
    m_confirming = true;
    m_application.activate();
    const bool accepted =
        m_alerts.run(Alert{message, informative, {accept, QStringLiteral("Cancel")}, false, {}, {}}) == 0;
    m_confirming = false;
    m_droppedThisBurst = false;
    return accepted;
}

// Any page or program can open one of our URLs, so a scan or a face set-up
// started by a URL waits for the user to confirm it in an alert. The reply
// carries nothing, and nothing is logged for ignored URLs.
void UrlScheme::handle(const QString& text) {
    const auto host = hostOf(text);
    if (!host) return;
    const auto canScan = [this] { return m_actions.canScan && m_actions.canScan(); };
    if (*host == QLatin1String("scan")) {
        if (canScan() &&
            confirm(
                QStringLiteral("Scan your face now?"),
                QStringLiteral("A link asked Halvane to start a face scan. Continue only if you opened it yourself."),
                QStringLiteral("Scan")))
            run(m_actions.scan);
    } else if (*host == QLatin1String("setup")) {
        if (canScan() &&
            confirm(
                QStringLiteral("Set up your face now?"),
                QStringLiteral("A link asked Halvane to set up face unlock. Continue only if you opened it yourself."),
                QStringLiteral("Set Up")))
            run(m_actions.setUp);
    } else if (*host == QLatin1String("onboarding")) {
        run(m_actions.showOnboarding);
    } else if (*host == QLatin1String("settings")) {
        run(m_actions.showSettings);
    } else if (*host == QLatin1String("spotify-callback")) {
        // The login checks what came back; it gets the URL whole.
        if (m_actions.spotifyCallback) m_actions.spotifyCallback(QUrl(text));
    }
}
