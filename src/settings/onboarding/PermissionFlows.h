#pragma once

#include <QString>

#include <functional>
#include <optional>

class Application;
class Clock;
class RunningApplications;
class SettingsState;
class Workspace;
struct SettingsActions;

// What the first-run basics page's "Ask" buttons do: start a player or a
// browser when none runs, have macOS ask its consent about the ones that
// run, and leave a short note in the window's state while a step is under
// way or needs the user. Started on the main thread; every consent question
// and the browser's JavaScript probe run in background tasks (they block
// while a dialog is open) and their answers come back on the main thread,
// dropped when the state is gone. Pressing "Ask" again while a flow runs
// starts another; the last note written wins.
namespace PermissionFlows {

// What the flows reach; each must outlive every flow. The consent
// questions are the hooks', read from the table as a flow starts.
struct Services {
    Clock& clock;
    Workspace& workspace;
    RunningApplications& running;
    Application& application;
    const SettingsActions& actions;
};

inline const QString kSpotify = QStringLiteral("com.spotify.client");
inline const QString kMusic = QStringLiteral("com.apple.Music");

inline const QString kOpeningMusic = QStringLiteral("Opening your music app…");
inline const QString kOpenPlayer = QStringLiteral("Open Spotify or Music, then click Ask.");
inline const QString kOpeningBrowser = QStringLiteral("Opening your browser…");
inline const QString kOpenBrowser = QStringLiteral("Open your browser, then click Ask.");

// The players' row: with neither Spotify nor Music running, Spotify is
// started (Music when Spotify cannot be), or the row asks the user to open
// one; then each running player's consent is asked, the application comes
// forward and the state is refreshed.
void askPlayers(const Services& services, SettingsState& state);

// The browser row: with no known browser running, the first of the table
// that starts is started, or the row asks the user to open one; then every
// running browser's consent is asked and, when all granted, whether the
// first one runs page scripts. The application comes forward, and the
// state's browserAllowed and browserNote take the answers. No refresh.
void askBrowser(const Services& services, SettingsState& state);

// The browser row's note for the consent answer (none: no browser ran) and
// the JavaScript answer (none: not asked, or no clear answer); none when
// the row's own explanation should show.
std::optional<QString> browserNote(std::optional<bool> automation, std::optional<bool> javaScript,
                                   const QString& browserName);

}  // namespace PermissionFlows
