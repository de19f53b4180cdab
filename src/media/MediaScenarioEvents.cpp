/*
 * Lets a scenario script drive the Spotify login and the browser source, and adds their results to
 * the state lines. bind() registers the event handlers and two state sections; all of them run
 * later, so the scenario, subsystem and host they hold by reference must outlive them. A login
 * runs over two events: "spotifyLogin" first, then "authorize", which needs the address that login
 * opened in the simulated desktop. Both sections read the line's "media" object, add their own
 * keys and put it back, so neither wipes what the other wrote.
 */
#include "media/MediaScenarioEvents.h"

#include "media/MediaSubsystem.h"
#include "media/PlayerModes.h"
#include "media/SpotifyLikes.h"
#include "media/sources/BrowserSource.h"
#include "platform/scenario/ScenarioPlayer.h"
#include "platform/sim/ScriptedHost.h"
#include "platform/sim/workspace/SimWorkspace.h"

#include <QJsonObject>
#include <QUrlQuery>

#include <memory>
#include <mutex>

namespace MediaScenarioEvents {

namespace {

QString repeatText(PlayerModes::RepeatMode mode) {
    switch (mode) {
    case PlayerModes::RepeatMode::off: return QStringLiteral("off");
    case PlayerModes::RepeatMode::all: return QStringLiteral("all");
    case PlayerModes::RepeatMode::one: return QStringLiteral("one");
    }
    // Reached only by a value outside the three cases; the state line then carries an empty text.
    return {};
}

// The browser's answer to the last authorize address the program opened.
void authorize(ScenarioPlayer& scenario, ScriptedHost& host, const std::function<void(const QString&)>& openUrl,
               const QJsonObject& data) {
    const bool hasCode = data["code"].isString();
    const bool hasError = data["error"].isString();
    // Equal flags mean both or neither is a text, and exactly one is required: {} and {"code":
    // "a", "error": "b"} are both refused, and so is {"code": 5}, as a number does not count.
    if (hasCode == hasError) return scenario.badField("authorize", "code", "a \"code\" or an \"error\" text");
    const auto* workspace = host.simulated<SimWorkspace>();
    if (!workspace)
        return scenario.report(
            QStringLiteral("scenario: \"authorize\" needs the simulated desktop (set BRIMVALE_OUT) — skipped"));
    std::optional<QUrl> opened;
    // Runs on after a match, so after two logins the later address wins.
    for (const QUrl& url : workspace->opened())
        if (url.path().endsWith(QLatin1String("/authorize"))) opened = url;
    if (!opened)
        return scenario.report(QStringLiteral("scenario: \"authorize\" before any login opened the browser — skipped"));
    QUrlQuery answer;
    if (hasCode)
        answer.addQueryItem(QStringLiteral("code"), data["code"].toString());
    else
        answer.addQueryItem(QStringLiteral("error"), data["error"].toString());
    // The state is copied from the opened address, which ties the answer to that login.
    answer.addQueryItem(QStringLiteral("state"), QUrlQuery(*opened).queryItemValue(QStringLiteral("state")));
    QUrl callback(SpotifyLikes::kRedirect);
    callback.setQuery(answer);
    // Fully encoded, so an error text "a b" travels as "a%20b".
    openUrl(callback.toString(QUrl::FullyEncoded));
}

QJsonValue describe(const std::optional<NowPlaying>& now) {
    if (!now) return QJsonValue::Null;
    QJsonObject o;
    o["trackID"] = now->trackID;
    o["title"] = now->title;
    o["artist"] = now->artist;
    o["playing"] = now->isPlaying;
    o["position"] = now->position;
    o["duration"] = now->duration;
    o["artworkURL"] = now->artworkURL ? QJsonValue(now->artworkURL->toString()) : QJsonValue::Null;
    return o;
}

void bindBrowserSnapshot(ScenarioPlayer& scenario, MediaSubsystem& media, ScriptedHost& host) {
    // Written by the background task, read when a state line is written.
    struct Last {
        std::mutex mutex;
        std::optional<NowPlaying> track;
    };
    // Shared by the event handler, its background tasks and the state section, so the result lives
    // as long as any of them does.
    auto last = std::make_shared<Last>();
    scenario.on("browserSnapshot", [&media, &host, last](const QJsonObject&) {
        BrowserSource& browsers = media.browsers();
        host.clock().inBackground([&browsers, last] {
            auto track = browsers.snapshot();
            // Locked only once the snapshot is there, so a slow browser never holds up a state
            // line. An empty snapshot replaces the earlier track, and of two overlapping tasks the
            // last to get here wins.
            std::lock_guard lock(last->mutex);
            last->track = std::move(track);
        });
    });
    scenario.addStateSection([&media, last](QJsonObject& line) {
        QJsonObject part = line["media"].toObject();
        {
            // Until a task has finished, this gives the previous result, or null before the first
            // one.
            std::lock_guard lock(last->mutex);
            part["browserTrack"] = describe(last->track);
        }
        const auto blocked = media.browsers().blockedName();
        part["blockedName"] = blocked ? QJsonValue(*blocked) : QJsonValue::Null;
        line["media"] = part;
    });
}

}  // namespace

void bind(ScenarioPlayer& scenario, MediaSubsystem& media, ScriptedHost& host,
          std::function<void(const QString& url)> openUrl) {
    bindBrowserSnapshot(scenario, media, host);
    scenario.on("spotifyLogin", [&scenario, &media, &host](const QJsonObject& data) {
        if (!data["clientID"].isString()) return scenario.badField("spotifyLogin", "clientID", "a text");
        // Stored before logIn(), so the new ID is already in the defaults when the login starts.
        SpotifyLikes::setClientID(host.defaults(), data["clientID"].toString());
        media.likes().logIn();
    });
    scenario.on("spotifyLogout", [&media](const QJsonObject&) { media.likes().logOut(); });
    scenario.on("authorize", [&scenario, &host, openUrl = std::move(openUrl)](const QJsonObject& data) {
        authorize(scenario, host, openUrl, data);
    });
    scenario.addStateSection([&media](QJsonObject& line) {
        QJsonObject part = line["media"].toObject();
        const PlayerModes::Modes& modes = media.modes().modes();
        part["modes"] = QJsonObject{{"shuffle", modes.shuffle},
                                    {"repeat", repeatText(modes.repeatMode)},
                                    {"canRepeatOne", modes.canRepeatOne},
                                    {"favourite", modes.favourite},
                                    {"canFavourite", modes.canFavourite}};
        part["spotify"] = QJsonObject{{"isLoggedIn", media.likes().isLoggedIn()}, {"status", media.likes().status()}};
        line["media"] = part;
    });
}

}  // namespace MediaScenarioEvents
