/*
 * Builds the oEmbed request for a track identifier, sends it and takes the cover address out of
 * the JSON answer. url() gets its address from request() and then checks one stage after another,
 * so the first stage that fails ends the look-up with nothing.
 */
#include "media/artwork/ArtworkSource.h"

#include "base/WebEndpoints.h"
#include "media/BackgroundWeb.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

ArtworkSource::ArtworkSource(BackgroundWeb& web, const WebEndpoints& endpoints) : m_web(web), m_endpoints(endpoints) {}

QUrl ArtworkSource::request(const QString& trackURI) const {
    QUrl url = m_endpoints.url(WebService::spotifyOEmbed, QStringLiteral("/oembed"));
    // Escaped as a query value must be ("&", "#", "+", blanks…), the colons kept.
    url.setQuery(QStringLiteral("url=") + QString::fromLatin1(QUrl::toPercentEncoding(trackURI, ":")),
                 QUrl::StrictMode);
    // A URL can be valid without a host, so the host is checked as well; the empty QUrl returned
    // here is invalid, which is what url() tests for.
    if (!url.isValid() || url.host().isEmpty()) return {};
    return url;
}

std::optional<QUrl> ArtworkSource::url(const QString& trackURI) const {
    if (!trackURI.startsWith(kTrackPrefix)) return std::nullopt;
    const QUrl address = request(trackURI);
    if (!address.isValid()) return std::nullopt;
    const BackgroundWeb::Answer answer = m_web.get(address);
    if (!answer.reached || answer.status != 200) return std::nullopt;
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(answer.body, &error);
    if (error.error != QJsonParseError::NoError || !json.isObject()) return std::nullopt;
    // A missing key gives an undefined value and a JSON null a null one; isString() turns both
    // away.
    const QJsonValue thumbnail = json.object().value(QStringLiteral("thumbnail_url"));
    if (!thumbnail.isString()) return std::nullopt;
    const QUrl cover(thumbnail.toString(), QUrl::StrictMode);
    // An address from the network is a web address: never a file here.
    const QString scheme = cover.scheme().toLower();
    if (!cover.isValid() || (scheme != u"https" && scheme != u"http")) return std::nullopt;
    return cover;
}
