/*
 * Turns a meeting's web link into a link for the meeting application, opens one of the two, and
 * names the service. `open` asks `appURL` first and falls back to the web link when no application
 * link can be built or nothing handles it. All host comparisons are made in lower case.
 */
#include "calendar/Meeting.h"

#include "platform/workspace/Workspace.h"

#include <QUrlQuery>

#include <array>
#include <utility>

namespace {

const QString kZoomWebHost = QStringLiteral("zoom.us");

bool isWebLink(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https");
}

}  // namespace

namespace Meeting {

std::optional<QUrl> appURL(const QUrl& url) {
    const QString host = url.host().toLower();
    // A suffix test, so that regional subdomains such as "us02web.zoom.us" match too.
    if (host.endsWith(kZoomWebHost)) {
        const QStringList parts = url.path().split(u'/', Qt::SkipEmptyParts);
        const qsizetype j = parts.indexOf(QStringLiteral("j"));
        if (j < 0 || j + 1 >= parts.size()) return std::nullopt;
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("action"), QStringLiteral("join"));
        query.addQueryItem(QStringLiteral("confno"), parts[j + 1]);
        // Read fully encoded, so that an escaped character in the value stays escaped in the new
        // query.
        for (const auto& [name, value] : QUrlQuery(url).queryItems(QUrl::FullyEncoded))
            if (name == u"pwd") query.addQueryItem(name, value);
        QUrl app;
        app.setScheme(QStringLiteral("zoommtg"));
        app.setHost(kZoomWebHost);
        app.setPath(QStringLiteral("/join"));
        app.setQuery(query);
        if (!app.isValid()) return std::nullopt;
        return app;
    }
    if (host.startsWith(QStringLiteral("teams."))) {
        // Every "https://" goes, the ones inside the query too: the Teams
        // application reads its links that way.
        QString text = url.toString(QUrl::FullyEncoded);
        text.replace(QStringLiteral("https://"), QStringLiteral("msteams://"));
        // Strict parsing rejects a malformed result instead of repairing it.
        const QUrl app(text, QUrl::StrictMode);
        if (!app.isValid()) return std::nullopt;
        return app;
    }
    return std::nullopt;
}

std::optional<QUrl> open(const QUrl& url, Workspace& workspace) {
    if (const auto app = appURL(url); app && workspace.applicationFor(*app)) {
        workspace.open(*app);
        return app;
    }
    // Only a web link goes to the desktop as it is: any other scheme would
    // start whatever application claims it.
    if (!isWebLink(url)) return std::nullopt;
    workspace.open(url);
    return url;
}

QString service(const QUrl& url) {
    static const std::array<std::pair<QString, QString>, 12> table{{
        {kZoomWebHost, QStringLiteral("Zoom")},
        {QStringLiteral("teams."), QStringLiteral("Teams")},
        {QStringLiteral("meet.google.com"), QStringLiteral("Meet")},
        {QStringLiteral("webex.com"), QStringLiteral("Webex")},
        {QStringLiteral("facetime.apple.com"), QStringLiteral("FaceTime")},
        {QStringLiteral("skype.com"), QStringLiteral("Skype")},
        {QStringLiteral("whereby.com"), QStringLiteral("Whereby")},
        {QStringLiteral("meet.jit.si"), QStringLiteral("Jitsi")},
        {QStringLiteral("chime.aws"), QStringLiteral("Chime")},
        {QStringLiteral("ringcentral.com"), QStringLiteral("RingCentral")},
        {QStringLiteral("goto"), QStringLiteral("GoTo")},
        {QStringLiteral("bluejeans.com"), QStringLiteral("BlueJeans")},
    }};
    const QString host = url.host().toLower();
    // The first fragment found anywhere in the host wins, so table order matters when fragments
    // overlap. "goto" covers both "goto.com" and "gotomeeting.com".
    for (const auto& [fragment, name] : table)
        if (host.contains(fragment)) return name;
    return QStringLiteral("call");
}

}  // namespace Meeting
