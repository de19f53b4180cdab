#pragma once

#include <QString>
#include <QUrl>

#include <optional>

class BackgroundWeb;
class WebEndpoints;

// Looks a Spotify track's cover up through Spotify's public oEmbed service
// (no credentials): GET <base>/oembed?url=<track identifier>, whose JSON
// answer names the cover in "thumbnail_url". The base address comes from the
// Settings::spotifyOEmbedBaseURL endpoint setting, read through WebEndpoints.
class ArtworkSource {
public:
    ArtworkSource(BackgroundWeb& web, const WebEndpoints& endpoints);

    // The cover's address for a "spotify:track:" identifier; blocks until the
    // service answers, so call it from a background task. Never logs: every
    // failure (another kind of identifier, which makes no request; no
    // network; a status other than 200; a body that is not a JSON object; no
    // or an unusable "thumbnail_url") is nothing, and the caller decides what
    // to make of it.
    std::optional<QUrl> url(const QString& trackURI) const;

    // The request for an identifier, or an invalid URL when none can be formed.
    QUrl request(const QString& trackURI) const;

    static constexpr QStringView kTrackPrefix = u"spotify:track:";

private:
    BackgroundWeb& m_web;
    const WebEndpoints& m_endpoints;
};
