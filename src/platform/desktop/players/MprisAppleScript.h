#pragma once

#include "platform/players/AppleScript.h"
#include "platform/sim/players/SimBrowser.h"

#include <QString>

#include <map>
#include <memory>
#include <mutex>

class Clock;
class MprisPlayers;

// The browsers' pages on this desktop, read from the MPRIS players the
// browsers publish on the session bus: every browser player (see
// MprisPlayers::bundleID) is one window with one tab, its address the
// player's xesam:url (the Chromium family gives none: its tab is a page of
// an unnamed site, without any site's extras; a Firefox player without one
// is a private window's and shows no tab), its title and media-session
// metadata the track's, its media element the player's playing state,
// position, length and volume. A script addressed to a browser runs against
// these tabs exactly as a page would answer it (SimBrowser's shapes), and
// what the script changed goes back to the player: play or pause, Next,
// Previous, a new position (SetPosition), a new volume. A browser with no
// player on the bus is not running (-600), one whose players do not answer
// times out (-1712, "didn't answer"); a script that names no browser does
// not compile (-2741). One script at a time; any thread.
class MprisAppleScript final : public AppleScript {
public:
    MprisAppleScript(const MprisPlayers& players, Clock& clock);

    Outcome run(const QString& source) override;

private:
    // Makes the browser's tabs the players' as they are now; the players
    // behind them, one per window in order. `present` turns true when the
    // browser has a player on the bus, answering or not.
    QStringList mirror(SimBrowser& browser, const QString& bundleID, bool& present) const;
    // Sends the player what the script changed in its tab.
    void sendChanges(const QString& player, const SimBrowser::Tab& before, const SimBrowser::Tab& after) const;

    const MprisPlayers& m_players;
    Clock& m_clock;
    std::mutex m_mutex;  // one script at a time; guards the pages
    std::map<QString, std::unique_ptr<SimBrowser>> m_pages;
};
