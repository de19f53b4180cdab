/*
 * Lets a scenario drive the Spotify login and the URL handler, and shows the results in the state
 * lines. A login normally takes two events: spotifyLogin stores the client ID and starts it, then
 * authorize finds the address that was opened and builds the browser's answer. That answer enters
 * through AppDelegate::handleURL, the same way as a url event.
 */
#include "app/PlayerModesScenario.h"

#include "app/AppDelegate.h"
#include "media/PlayerModes.h"
#include "media/SpotifyLikes.h"
#include "platform/scenario/ScenarioPlayer.h"
#include "platform/sim/SimWorkspace.h"
#include "platform/sim/SimulatedHost.h"

#include <QJsonObject>
#include <QUrlQuery>

namespace PlayerModesScenario {

namespace {

QString repeatText(PlayerModes::RepeatMode mode) {
    switch (mode) {
    case PlayerModes::RepeatMode::off: return QStringLiteral("off");
    case PlayerModes::RepeatMode::all: return QStringLiteral("all");
    case PlayerModes::RepeatMode::one: return QStringLiteral("one");
    }
    // Reached only by a value outside the enum; the switch has no default, so compilers can warn
    // when a new mode lacks a text.
    return {};
}

// The browser's answer to the last authorize address the program opened.
void authorize(ScenarioPlayer& scenario, AppDelegate& delegate, SimulatedHost& host, const QJsonObject& data) {
    const bool hasCode = data["code"].isString();
    const bool hasError = data["error"].isString();
    // Equal flags mean both or neither were given, and exactly one is needed. A code that is not a
    // text counts as absent.
    if (hasCode == hasError) return scenario.badField("authorize", "code", "a \"code\" or an \"error\" text");
    const auto* workspace = host.simulated<SimWorkspace>();
    if (!workspace)
        return scenario.report(
            QStringLiteral("scenario: \"authorize\" needs the simulated desktop (set BRIMVALE_OUT) — skipped"));
    std::optional<QUrl> opened;
    // There is no break, so the latest matching address wins when several logins were started.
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
    delegate.handleURL(callback.toString(QUrl::FullyEncoded));
}

}  // namespace

void bind(ScenarioPlayer& scenario, AppDelegate& delegate, SimulatedHost& host) {
    scenario.on("spotifyLogin", [&scenario, &delegate, &host](const QJsonObject& data) {
        if (!data["clientID"].isString()) return scenario.badField("spotifyLogin", "clientID", "a text");
        // Stored before logIn(), which takes no client ID of its own.
        SpotifyLikes::setClientID(host.defaults(), data["clientID"].toString());
        delegate.likes().logIn();
    });
    scenario.on("spotifyLogout", [&delegate](const QJsonObject&) { delegate.likes().logOut(); });
    scenario.on("authorize",
                [&scenario, &delegate, &host](const QJsonObject& data) { authorize(scenario, delegate, host, data); });
    scenario.on("url", [&scenario, &delegate](const QJsonObject& data) {
        if (!data["url"].isString()) return scenario.badField("url", "url", "a text");
        delegate.handleURL(data["url"].toString());
    });
    scenario.addStateSection([&delegate](QJsonObject& line) {
        // Works on a copy of the media object, so fields already there survive, and the copy has
        // to be written back at the end. A missing object starts empty.
        QJsonObject media = line["media"].toObject();
        const PlayerModes::Modes& modes = delegate.modes().modes();
        media["modes"] = QJsonObject{{"shuffle", modes.shuffle},
                                     {"repeat", repeatText(modes.repeatMode)},
                                     {"canRepeatOne", modes.canRepeatOne},
                                     {"favourite", modes.favourite},
                                     {"canFavourite", modes.canFavourite}};
        media["spotify"] =
            QJsonObject{{"isLoggedIn", delegate.likes().isLoggedIn()}, {"status", delegate.likes().status()}};
        line["media"] = media;
    });
}

}  // namespace PlayerModesScenario
