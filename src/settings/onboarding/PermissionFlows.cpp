#include "settings/onboarding/PermissionFlows.h"

#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/workspace/RunningApplications.h"
#include "settings/SettingsActions.h"
#include "settings/SettingsState.h"
#include "settings/onboarding/OpenApp.h"

#include <QPointer>
#include <QStringList>

#include <memory>

namespace PermissionFlows {

namespace {

OpenApp::Services opener(const Services& services) { return {services.clock, services.workspace, services.running}; }

// Opens the applications of `ids` one after the other from `index` on,
// stopping at the first that runs; `done` hears whether one did.
void openFirst(const std::shared_ptr<const QStringList>& ids, qsizetype index, const OpenApp::Services& services,
               const std::function<void(bool)>& done) {
    if (index >= ids->size()) return done(false);
    openApp(ids->at(index), services, [ids, index, services, done](bool opened) {
        if (opened) return done(true);
        openFirst(ids, index + 1, services, done);
    });
}

// Asks each running player's consent in a background task, then brings the
// application forward and reads the permissions again.
void askRunningPlayers(const Services& services, const QPointer<SettingsState>& state) {
    services.clock.inBackground([services, state, ask = services.actions.askAutomation] {
        if (ask) {
            if (services.running.isRunning(kSpotify)) ask(Player::spotify);
            if (services.running.isRunning(kMusic)) ask(Player::music);
        }
        services.clock.onMain([services, state] {
            services.application.activate();
            if (state) state->refresh();
        });
    });
}

void askRunningBrowsers(const Services& services, const QPointer<SettingsState>& state) {
    services.clock.inBackground([services, state, ask = services.actions.askBrowsers] {
        const BrowserSource::Consent consent = ask ? ask() : BrowserSource::Consent{};
        services.clock.onMain(
            [services, state, automation = consent.automation, javaScript = consent.javaScript, name = consent.name] {
                services.application.activate();
                if (!state) return;
                // A probe without a clear answer counts as allowed.
                state->setBrowserAllowed(automation == true && javaScript != false);
                state->setBrowserNote(browserNote(automation, javaScript, name));
            });
    });
}

}  // namespace

void askPlayers(const Services& services, SettingsState& state) {
    state.setAskNote(std::nullopt);
    const QPointer<SettingsState> guard(&state);
    if (services.running.isRunning(kSpotify) || services.running.isRunning(kMusic))
        return askRunningPlayers(services, guard);
    state.setAskNote(kOpeningMusic);
    const auto players = std::make_shared<const QStringList>(QStringList{kSpotify, kMusic});
    openFirst(players, 0, opener(services), [services, guard](bool opened) {
        // The window went away while a player started: nothing is left to ask for.
        if (!guard) return;
        if (!opened) return guard->setAskNote(kOpenPlayer);
        guard->setAskNote(std::nullopt);
        askRunningPlayers(services, guard);
    });
}

void askBrowser(const Services& services, SettingsState& state) {
    state.setBrowserNote(std::nullopt);
    const QPointer<SettingsState> guard(&state);
    QStringList table;
    bool running = false;
    for (const BrowserSource::Browser& browser : BrowserSource::browsers()) {
        table.append(browser.bundleID);
        running = running || services.running.isRunning(browser.bundleID);
    }
    if (running) return askRunningBrowsers(services, guard);
    state.setBrowserNote(kOpeningBrowser);
    openFirst(std::make_shared<const QStringList>(table), 0, opener(services), [services, guard](bool opened) {
        if (!guard) return;
        if (!opened) return guard->setBrowserNote(kOpenBrowser);
        askRunningBrowsers(services, guard);
    });
}

std::optional<QString> browserNote(std::optional<bool> automation, std::optional<bool> javaScript,
                                   const QString& browserName) {
    if (!automation) return kOpenBrowser;
    if (*automation && javaScript == false) {
        const QString path = browserName == QLatin1StringView("Safari")
                                 ? QStringLiteral(
                                       "Safari → Settings → Advanced → tick \"Show features for web developers\", then "
                                       "Develop → Allow JavaScript from Apple Events")
                                 : QStringLiteral("View → Developer → Allow JavaScript from Apple Events");
        return QStringLiteral("One more switch, in ") + browserName + QStringLiteral(": ") + path +
               QStringLiteral(". Then click Ask again.");
    }
    return std::nullopt;
}

}  // namespace PermissionFlows
