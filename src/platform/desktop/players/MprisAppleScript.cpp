/*
 * Runs a browser script against a simulated page built from MPRIS players, then sends what the
 * script changed back to those players. run() finds the addressed application, has mirror() refill
 * that application's SimBrowser, and copies its windows before and after the script; sendChanges()
 * turns each pair of tabs into player calls. The list mirror() returns ties window numbers to bus
 * names, so its order must match the windows. The SimBrowser objects stay in m_pages between
 * scripts, but their tabs are read afresh each time.
 */
#include "platform/desktop/players/MprisAppleScript.h"

#include "platform/desktop/players/MprisPlayers.h"
#include "platform/desktop/players/MprisTrack.h"

#include <QDBusObjectPath>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace {

// A jump smaller than this is the position moving on while the script ran.
constexpr double kMprisSeekTolerance = 0.5;

}  // namespace

// Both references are kept, so the players and the clock must outlive this object.
MprisAppleScript::MprisAppleScript(const MprisPlayers& players, Clock& clock) : m_players(players), m_clock(clock) {}

QStringList MprisAppleScript::mirror(SimBrowser& browser, const QString& bundleID, bool& present) const {
    browser.clear();
    QStringList behind;
    for (const QString& name : m_players.players()) {
        if (!m_players.isBrowser(name) || m_players.bundleID(name) != bundleID) continue;
        // Set before the properties are read, so a player on the bus that gives none still counts;
        // run() then fails with -1712 rather than -600.
        present = true;
        const QVariantMap properties = m_players.properties(name);
        if (properties.isEmpty()) continue;  // a player that does not answer shows no tab
        const MprisTrack track = MprisTrack::from(properties.value(QStringLiteral("Metadata")));
        // Firefox gives every page's address but a private window's: that
        // page stays out. The Chromium family gives none, and its tabs show
        // as pages of an unnamed site.
        if (track.url.isEmpty() && bundleID == QLatin1StringView("org.mozilla.firefox")) continue;
        SimBrowser::Tab tab;
        tab.url = track.url;
        tab.title = track.title;
        SimBrowser::Media media;
        media.paused = properties.value(QStringLiteral("PlaybackStatus")).toString() != QLatin1StringView("Playing");
        // MPRIS counts in microseconds and the page in seconds: 83500000 becomes 83.5.
        media.currentTime = properties.value(QStringLiteral("Position")).toLongLong() / 1e6;
        media.duration = track.lengthMicros > 0 ? std::optional(track.lengthMicros / 1e6) : std::nullopt;
        media.volume = properties.value(QStringLiteral("Volume"), 1.0).toDouble();
        tab.media = media;
        SimBrowser::Session session{track.title, track.artist, track.album, {}};
        if (!track.artUrl.isEmpty()) session.artwork.append(track.artUrl);
        tab.session = session;
        // A player that does not say whether it can skip is taken as able to, so both buttons
        // show.
        tab.previousButton = properties.value(QStringLiteral("CanGoPrevious"), true).toBool();
        tab.nextButton = properties.value(QStringLiteral("CanGoNext"), true).toBool();
        // The count of names so far is the next window's number, so skipped players leave no gap:
        // if the second of three does not answer, windows 0 and 1 belong to the first and third.
        browser.setTab(int(behind.size()), 0, tab);
        behind.append(name);
    }
    return behind;
}

void MprisAppleScript::sendChanges(const QString& player, const SimBrowser::Tab& before,
                                   const SimBrowser::Tab& after) const {
    // A new click goes out as one Next or Previous and ends the work here: pause, position and
    // volume changes from the same script are not sent.
    if (after.clicks.size() > before.clicks.size()) {
        const QString click = after.clicks.constLast();
        m_players.call(player,
                       click == QLatin1StringView("next") ? QStringLiteral("Next") : QStringLiteral("Previous"));
        return;
    }
    if (!before.media || !after.media) return;
    if (before.media->paused != after.media->paused)
        m_players.call(player, after.media->paused ? QStringLiteral("Pause") : QStringLiteral("Play"));
    if (std::abs(after.media->currentTime - before.media->currentTime) > kMprisSeekTolerance) {
        // The tab does not carry the track ID that SetPosition requires, so it is read now;
        // without one no jump is sent.
        const auto metadata = m_players.property(player, QStringLiteral("Metadata"));
        const QString trackID = metadata ? MprisTrack::from(*metadata).trackID : QString();
        if (!trackID.isEmpty())
            m_players.call(player, QStringLiteral("SetPosition"),
                           {QVariant::fromValue(QDBusObjectPath(trackID)),
                            qlonglong(std::llround(after.media->currentTime * 1e6))});
    }
    if (before.media->volume != after.media->volume)
        m_players.setProperty(player, QStringLiteral("Volume"), after.media->volume);
}

AppleScript::Outcome MprisAppleScript::run(const QString& source) {
    QStringList lines;
    for (const QString& line : source.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty()) lines.append(trimmed);
    }
    const QString bundleID = AppleScript::toldApplication(lines);
    if (bundleID.isEmpty())
        return AppleScript::failure(-2741, QStringLiteral("Syntax error: the script does not address an application."));
    // Held until the players have been called as well, so a second script cannot refill the tabs
    // between this one's two copies.
    std::lock_guard lock(m_mutex);
    auto& page = m_pages[bundleID];
    if (!page) page = std::make_unique<SimBrowser>(bundleID, m_clock);
    bool present = false;
    const QStringList behind = mirror(*page, bundleID, present);
    // A browser whose players are all on the bus but none answered is hung,
    // not gone: said as a timed out event, as a busy application's is.
    if (behind.isEmpty() && present) return AppleScript::failure(-1712, QStringLiteral("Application didn't answer."));
    if (behind.isEmpty()) return AppleScript::failure(-600, QStringLiteral("Application isn't running."));
    const auto before = page->windows();
    const Outcome outcome = page->run(lines);
    const auto after = page->windows();
    // The bounds and the empty checks cover a script that changed the number of windows or tabs.
    // Only tab 0 counts, since mirror() gives each window just that one.
    for (int i = 0; i < behind.size() && i < before.size() && i < after.size(); ++i)
        if (!before[i].isEmpty() && !after[i].isEmpty()) sendChanges(behind[i], before[i][0], after[i][0]);
    return outcome;
}
