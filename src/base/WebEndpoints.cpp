/*
 * Resolves a web service to its base address and builds request URLs on it. base() tries a
 * redirect held in memory first, then the stored setting, read afresh at each call, then the
 * built-in address. Settings and redirects pass the same check, accepted(), which adds its own
 * limits to mayGoTo(). One mutex covers the redirects and the set of values already reported.
 */
#include "base/WebEndpoints.h"

#include "base/SettingsKeys.h"

#include <QHostAddress>

namespace {

const Settings::Key<QString>& keyFor(WebService service) {
    switch (service) {
    case WebService::lrclib: return Settings::lrclibBaseURL;
    case WebService::spotifyAccounts: return Settings::spotifyAccountsBaseURL;
    case WebService::spotifyApi: return Settings::spotifyApiBaseURL;
    case WebService::spotifyOEmbed: return Settings::spotifyOEmbedBaseURL;
    case WebService::videoThumbnail: return Settings::videoThumbnailBaseURL;
    }
    return Settings::lrclibBaseURL;
}

bool isLoopback(const QString& host) {
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

}  // namespace

WebEndpoints::WebEndpoints(const UserDefaults& defaults, Reporter report)
    : m_defaults(defaults), m_report(std::move(report)) {}

QUrl WebEndpoints::builtIn(WebService service) {
    switch (service) {
    case WebService::lrclib: return QUrl(QStringLiteral("https://lrclib.net"));
    case WebService::spotifyAccounts: return QUrl(QStringLiteral("https://accounts.spotify.com"));
    case WebService::spotifyApi: return QUrl(QStringLiteral("https://api.spotify.com"));
    case WebService::spotifyOEmbed: return QUrl(QStringLiteral("https://open.spotify.com"));
    case WebService::videoThumbnail: return QUrl(QStringLiteral("https://i.ytimg.com"));
    }
    return {};
}

bool WebEndpoints::mayGoTo(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QStringLiteral("https") || (scheme == QStringLiteral("http") && isLoopback(url.host()));
}

std::optional<QUrl> WebEndpoints::accepted(const QUrl& url) {
    // url() replaces nothing but the path, so a login, query or fragment in a base would ride
    // along on every request built from it.
    if (!url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment()) return std::nullopt;
    if (!mayGoTo(url)) return std::nullopt;
    return url;
}

QUrl WebEndpoints::base(WebService service) const {
    {
        std::lock_guard lock(m_mutex);
        // The lock ends with this block: the mutex is not recursive, and the reporting path below
        // takes it again.
        if (const auto found = m_redirects.find(service); found != m_redirects.end()) return found->second;
    }
    const auto stored = keyFor(service).value(m_defaults);
    if (!stored || stored->isEmpty()) return builtIn(service);
    // Strict parsing makes malformed text an invalid URL, which mayGoTo() turns down, instead of a
    // repaired guess.
    if (const auto url = accepted(QUrl(*stored, QUrl::StrictMode))) return *url;

    std::lock_guard lock(m_mutex);
    // The value is part of the entry, so a setting changed to another bad value is reported again.
    // The reporter runs with the mutex held and must not call base(), url() or redirect() on this
    // object.
    const QString seen = enumText(service) + ' ' + *stored;
    if (!m_reported.contains(seen)) {
        m_reported.insert(seen);
        if (m_report)
            m_report(QStringLiteral("network: ignoring %1 \"%2\" (only https, or http to this machine) — using %3")
                         .arg(keyFor(service).text(), *stored, builtIn(service).toString()));
    }
    return builtIn(service);
}

QUrl WebEndpoints::url(WebService service, const QString& path, QUrl::ParsingMode mode) const {
    QUrl url = base(service);
    // The prefix is read in the same form as `path`, since setPath() takes both in one mode. With
    // trailing slashes cut, base path "/v1/" and "/api/get" give "/v1/api/get"; `path` brings its
    // own leading slash.
    QString prefix = url.path(mode == QUrl::DecodedMode ? QUrl::FullyDecoded : QUrl::FullyEncoded);
    while (prefix.endsWith('/')) prefix.chop(1);
    url.setPath(prefix + path, mode);
    return url;
}

bool WebEndpoints::redirect(WebService service, const QUrl& base) {
    const auto url = accepted(base);
    if (!url) {
        if (m_report)
            m_report(QStringLiteral("network: refusing to point %1 at \"%2\"").arg(enumText(service), base.toString()));
        return false;
    }
    std::lock_guard lock(m_mutex);
    m_redirects[service] = *url;
    return true;
}
