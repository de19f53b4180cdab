/*
 * Asks running, permitted browsers through AppleScript which tab has media, turns the answer into
 * a NowPlaying record, and sends playback commands back. snapshot tries the page scripts first and
 * falls back to tabOnly, which needs no JavaScript. Shared state links the calls: the chosen
 * browser steers later commands, the blocked set selects the fallback, and the artwork map answers
 * later cover look-ups. m_lock guards these in short holds, while m_scriptLock lets one script run
 * at a time. run takes m_lock while holding m_scriptLock, so the two must not be taken in the
 * opposite order.
 */
#include "media/sources/BrowserSource.h"

#include "base/LogText.h"
#include "base/ScanLog.h"
#include "base/WebEndpoints.h"
#include "media/sources/BrowserScripts.h"
#include "platform/Clock.h"
#include "platform/players/AppleScript.h"
#include "platform/players/BrowserPageScripts.h"
#include "platform/players/SiteAddress.h"
#include "platform/sound/AudioHardware.h"
#include "platform/workspace/RunningApplications.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrlQuery>

#include <cmath>

namespace {

// What the snapshot page script reports about one tab.
struct Found {
    QString url;
    QString title;
    QString artist;
    QString album;
    QString art;
    bool paused = true;
    double position = 0;
    double duration = 0;
    std::optional<bool> ad;
};

// A page's answer; none when a field is missing or of the wrong type.
std::optional<Found> decode(const QString& answer) {
    // Malformed text gives a null document, so broken JSON, an array and a bare word such as ok
    // all fail the next test.
    const QJsonDocument document = QJsonDocument::fromJson(answer.toUtf8());
    if (!document.isObject()) return std::nullopt;
    const QJsonObject o = document.object();
    for (const char* key : {"url", "title", "artist", "album", "art"})
        if (!o[key].isString()) return std::nullopt;
    // JSON has one number type, so a whole number such as 0 passes isDouble; a null or a number in
    // quotes rejects the answer.
    if (!o["paused"].isBool() || !o["position"].isDouble() || !o["duration"].isDouble()) return std::nullopt;
    Found found{o["url"].toString(),      o["title"].toString(),    o["artist"].toString(),
                o["album"].toString(),    o["art"].toString(),      o["paused"].toBool(),
                o["position"].toDouble(), o["duration"].toDouble(), std::nullopt};
    // The one optional field: absent or null leaves `ad` empty, which snapshot reads as no ad, but
    // a wrong type still rejects the whole answer.
    if (o.contains("ad") && !o["ad"].isNull()) {
        if (!o["ad"].isBool()) return std::nullopt;
        found.ad = o["ad"].toBool();
    }
    return found;
}

double finiteOrZero(double value) { return std::isfinite(value) ? value : 0; }

// The wording of the error is what tells a browser that refuses JavaScript from one that failed
// for another reason.
bool mentionsJavaScript(const QString& message) {
    return message.contains(QLatin1String("JavaScript"), Qt::CaseInsensitive);
}

}  // namespace

BrowserSource::BrowserSource(const Services& services)
    : m_running(services.running),
      m_scripts(services.scripts),
      m_audio(services.audio),
      m_clock(services.clock),
      m_endpoints(services.endpoints) {
    // One permission object per table row, made up front. automation reads the map without a lock,
    // which relies on it not changing after this.
    for (const Browser& browser : browsers())
        m_automation.emplace(browser.bundleID, AutomationPermission::make(browser.bundleID, services.permission));
}

// The order matters: loops over the table take the first match, and the first row is the fallback
// in current and automation, so the table must not be empty.
const QList<BrowserSource::Browser>& BrowserSource::browsers() {
    static const QList<Browser> table{
        {QStringLiteral("com.google.Chrome"), QStringLiteral("Chrome"), false},
        {QStringLiteral("com.brave.Browser"), QStringLiteral("Brave"), false},
        {QStringLiteral("com.microsoft.edgemac"), QStringLiteral("Edge"), false},
        {QStringLiteral("company.thebrowser.Browser"), QStringLiteral("Arc"), false},
        {QStringLiteral("com.apple.Safari"), QStringLiteral("Safari"), true},
        // Found only through the players of a desktop's session bus.
        {QStringLiteral("org.mozilla.firefox"), QStringLiteral("Firefox"), false},
        {QStringLiteral("org.chromium.Chromium"), QStringLiteral("Chromium"), false},
        {QStringLiteral("com.vivaldi.Vivaldi"), QStringLiteral("Vivaldi"), false},
        {QStringLiteral("com.operasoftware.Opera"), QStringLiteral("Opera"), false},
    };
    return table;
}

bool BrowserSource::runs(const Browser& browser) const { return m_running.isRunning(browser.bundleID); }

// Passing false means no consent prompt, so a browser the user has not yet been asked about is
// passed over. The check may still block for up to two seconds.
bool BrowserSource::addressable(const Browser& browser) const {
    return runs(browser) && automation(browser.bundleID).state(false) == AutomationPermission::State::granted();
}

// Falls back from the chosen browser to the first running one, then to the first table row. A
// caller thus gets a browser even when none is open; run then finds it not running and sends
// nothing.
BrowserSource::Browser BrowserSource::current() const {
    std::optional<Browser> chosen;
    {
        std::lock_guard lock(m_lock);
        chosen = m_chosen;
    }
    if (chosen && runs(*chosen)) return *chosen;
    for (const auto& browser : browsers())
        if (runs(browser)) return browser;
    return browsers().front();
}

bool BrowserSource::isRunning() const {
    for (const auto& browser : browsers())
        if (runs(browser)) return true;
    return false;
}

// An unknown bundle ID gets the first row's permission object. The constructor made an entry for
// that row, so at() finds it.
AutomationPermission& BrowserSource::automation(const QString& bundleID) const {
    const auto found = m_automation.find(bundleID);
    return found != m_automation.end() ? *found->second : *m_automation.at(browsers().front().bundleID);
}

void BrowserSource::setChosen(const Browser& browser) { choose(browser); }

void BrowserSource::setJavaScriptBlocked(const QString& bundleID, bool blocked) { markBlocked(bundleID, blocked); }

void BrowserSource::choose(const Browser& browser) const {
    std::lock_guard lock(m_lock);
    m_chosen = browser;
}

void BrowserSource::markBlocked(const QString& bundleID, bool blocked) const {
    std::lock_guard lock(m_lock);
    if (blocked)
        m_javaScriptBlocked.insert(bundleID);
    else
        m_javaScriptBlocked.remove(bundleID);
}

// Names the first blocked browser, in table order, that is still open. One that quit keeps its
// mark but is not named. The set is copied so that m_lock is not held while the running
// applications are asked.
std::optional<QString> BrowserSource::blockedName() const {
    QSet<QString> blocked;
    {
        std::lock_guard lock(m_lock);
        blocked = m_javaScriptBlocked;
    }
    for (const auto& browser : browsers())
        if (blocked.contains(browser.bundleID) && runs(browser)) return browser.name;
    return std::nullopt;
}

QString BrowserSource::script(const QString& js, const Browser& in) {
    return BrowserScripts::mediaTabs(js, in.bundleID, in.isSafari);
}

// Gives the script's text, or none when the browser is closed or the script failed. An empty text
// is a success, and callers must tell it from none. The running test comes first because an
// AppleScript tell would launch an application that is not open.
std::optional<QString> BrowserSource::run(const QString& source, const Browser& in) const {
    if (!runs(in)) return std::nullopt;
    // Held to the end of the call, so it covers m_lastFailure and m_warnedAboutJavaScript as well
    // as the script itself. Callers on other threads wait for the running script.
    std::lock_guard scriptLock(m_scriptLock);
    const AppleScript::Outcome outcome = m_scripts.run(source);
    if (outcome.error) {
        const QString message = outcome.error->message.value_or(outcome.error->description);
        // Only a change of message is logged, so a poll that keeps failing in the same way writes
        // one line. Failures A, A, B, A write three. The last message is shared by all browsers,
        // and a success does not clear it.
        if (message != m_lastFailure) {
            m_lastFailure = message;
            ScanLog::write(QStringLiteral("browser: ") + in.name + QStringLiteral(" script failed — ") +
                           LogText::oneLine(message));
        }
        // The mark is set at each such failure, since it sends the browser to tabOnly; the hint to
        // the user is logged once in this object's life.
        if (mentionsJavaScript(message)) {
            markBlocked(in.bundleID, true);
            if (!m_warnedAboutJavaScript) {
                m_warnedAboutJavaScript = true;
                ScanLog::write(QStringLiteral("browser: ") + in.name + QStringLiteral(" blocks scripts — turn on ") +
                               (in.isSafari ? QStringLiteral("Develop") : QStringLiteral("View → Developer")) +
                               QStringLiteral(" → Allow JavaScript from Apple Events"));
            }
        }
        return std::nullopt;
    }
    // A script that ran JavaScript proves the browser allows it again.
    if (source.contains(QLatin1String("javascript")) || source.contains(QLatin1String("JavaScript")))
        markBlocked(in.bundleID, false);
    return outcome.text;
}

// A missing cover leaves an earlier entry for the track in place, so artworkURL can still give the
// address found before.
void BrowserSource::remember(const QString& trackID, const std::optional<QUrl>& cover) const {
    if (!cover) return;
    std::lock_guard lock(m_lock);
    m_artwork.insert(trackID, *cover);
}

// Runs the page script in each browser that may be asked and keeps the best answer. Each script
// waits its turn on m_scriptLock, so the time this takes grows with the number of open browsers.
std::optional<NowPlaying> BrowserSource::snapshot() const {
    std::optional<Browser> chosen;
    {
        std::lock_guard lock(m_lock);
        chosen = m_chosen;
    }
    // With nothing playing, the browser whose tab gave the last track keeps
    // it: pausing the track shown must not hand the island (and the next
    // Play) to another browser's tab that was paused all along.
    const auto better = [&chosen](const std::pair<Found, Browser>& best, const Found& found, const Browser& browser) {
        if (best.first.paused && !found.paused) return true;
        // Say Chrome and Safari are both paused and Safari was chosen last: Chrome comes first in
        // the table and is best at first, then Safari replaces it. With nothing chosen yet, the
        // first paused one stays.
        return best.first.paused && found.paused && browser == chosen && best.second != chosen;
    };
    std::optional<std::pair<Found, Browser>> best;
    for (const Browser& browser : browsers()) {
        if (!addressable(browser)) continue;
        const auto answer = run(script(BrowserPageScripts::snapshot(), browser), browser);
        // None means the script failed; an empty text means no media tab gave an answer.
        if (!answer || answer->isEmpty()) continue;
        const auto found = decode(*answer);
        if (!found) continue;
        if (!best || better(*best, *found, browser)) best.emplace(*found, browser);
        // Nothing beats a playing tab, so the browsers after it are spared a script.
        if (!best->first.paused) break;
    }
    // Reached only when no browser gave a usable answer; a single paused tab is enough to skip the
    // fallback.
    if (!best) return tabOnly();

    const auto& [found, browser] = *best;
    choose(browser);
    // Built from the page's own title, not from the cleaned one or the ad label set below, so that
    // label alone does not make a new track.
    const QString trackID = TrackIDs::browser(found.url, found.title);
    std::optional<QUrl> cover;
    // Strict parsing refuses a malformed address instead of repairing it. A refused, empty or
    // plain http address falls through to the thumbnail worked out from the page's address.
    const QUrl art(found.art, QUrl::StrictMode);
    // A browser on this desktop hands over its cover as a local copy; the
    // reader takes only the user's own regular files.
    if (!found.art.isEmpty() && art.isValid() &&
        (art.scheme() == QLatin1String("https") || art.scheme() == QLatin1String("file")))
        cover = art;
    else
        cover = youTubeThumbnail(found.url);
    remember(trackID, cover);

    const SongName cleaned = songName(found.title, found.artist, found.url);
    NowPlaying now;
    now.trackID = trackID;
    const bool ad = found.ad.value_or(false);
    now.title = ad ? QStringLiteral("Ad") : cleaned.title;
    now.artist = ad ? QStringLiteral("Video resumes after the ad") : cleaned.artist;
    now.album = found.album;
    now.duration = finiteOrZero(found.duration);
    now.position = finiteOrZero(found.position);
    now.isPlaying = !found.paused;
    now.anchoredAt = m_clock.now();
    now.artworkURL = cover;
    now.player = Player::browser;
    return now;
}

// Serves browsers marked as refusing JavaScript. Only an address and a title are known, so album,
// position and duration keep their defaults and playing is judged by sound. Its script contains
// neither spelling of JavaScript that run looks for, so a success here does not lift the mark.
std::optional<NowPlaying> BrowserSource::tabOnly() const {
    QSet<QString> blocked;
    {
        std::lock_guard lock(m_lock);
        blocked = m_javaScriptBlocked;
    }
    // Matches a leading count in brackets: "(3) Song - YouTube" loses "(3) " here and the site's
    // suffix further down, leaving "Song".
    static const QRegularExpression counter(QStringLiteral(R"(^\(\d+\)\s*)"));
    for (const Browser& browser : browsers()) {
        if (!blocked.contains(browser.bundleID) || !addressable(browser)) continue;
        const auto answer = run(BrowserScripts::tabOnly(browser.bundleID, browser.isSafari), browser);
        if (!answer) continue;
        QStringList lines = answer->split(u'\n');
        // An empty answer splits into one empty line, so this also covers a browser with no media
        // tab.
        if (lines.size() < 2) continue;
        // Cuts at the first ampersand: watch?v=abc&t=42 becomes watch?v=abc, so parameters after
        // the first do not change the track ID.
        const QString address = lines.takeFirst().section(u'&', 0, 0);
        // A title may itself hold line breaks; what is left after the address is joined back into
        // one line.
        QString title = lines.join(u' ');
        title.remove(counter);
        title.remove(QStringLiteral(" - YouTube"));

        choose(browser);
        const QString trackID = TrackIDs::browserTab(address, title);
        const auto thumbnail = youTubeThumbnail(address);
        remember(trackID, thumbnail);
        const QUrl parsed(address, QUrl::StrictMode);
        // No artist is known, so the site's host stands in, or the browser's name when the address
        // gives no host. songName may still replace it with an artist found in the title.
        const QString channel = parsed.isValid() && !parsed.host().isEmpty() ? parsed.host() : browser.name;
        const SongName cleaned = songName(title, channel, address);

        NowPlaying now;
        now.trackID = trackID;
        now.title = cleaned.title;
        now.artist = cleaned.artist;
        now.isPlaying = isMakingSound(browser);
        now.anchoredAt = m_clock.now();
        now.artworkURL = thumbnail;
        now.player = Player::browser;
        return now;
    }
    return std::nullopt;
}

bool BrowserSource::isMakingSound(const Browser& browser) const {
    const auto processes = m_audio.processes();
    if (!processes) return true;  // unreadable: rather keep showing the tab as playing
    // The prefix also takes in helper processes, whose IDs extend the browser's, as
    // com.google.Chrome.helper does. The answer is for the whole browser, not for one tab.
    for (const auto& process : *processes)
        if (process.bundleID.startsWith(browser.bundleID) && process.runningOutput) return true;
    return false;
}

std::optional<QUrl> BrowserSource::youTubeThumbnail(const QString& address) const {
    // The query is split while still encoded and each value decoded afterwards, so an encoded
    // ampersand inside a value does not cut it in two.
    const QUrlQuery query(QUrl(address).query(QUrl::FullyEncoded));
    QString value;
    bool named = false;
    for (const auto& [key, item] : query.queryItems(QUrl::FullyDecoded)) {
        if (key != QLatin1String("v")) continue;
        named = true;
        value = item;
        break;
    }
    // The first `v` decides, even when it is empty. With v=abc the path becomes
    // /vi/abc/hqdefault.jpg; a slash in the value is encoded as %2F and so adds no path segment.
    if (!named || value.isEmpty()) return std::nullopt;
    // The value comes from the page's address: one path segment, whatever it holds.
    const QString segment = QString::fromLatin1(QUrl::toPercentEncoding(value));
    return m_endpoints.url(WebService::videoThumbnail,
                           QStringLiteral("/vi/") + segment + QStringLiteral("/hqdefault.jpg"), QUrl::StrictMode);
}

// Knows only tracks that snapshot or tabOnly stored with a cover; it asks no browser.
std::optional<QUrl> BrowserSource::artworkURL(const QString& trackID) const {
    std::lock_guard lock(m_lock);
    const auto found = m_artwork.constFind(trackID);
    if (found == m_artwork.constEnd()) return std::nullopt;
    return *found;
}

// Splits a video title into song and artist. "Artist - Song ft. Guest (Official Video)" first
// loses the bracketed tag, then splits at the dash, then loses " ft. Guest", which gives "Song" by
// "Artist". Pages of other sites come back unchanged.
BrowserSource::SongName BrowserSource::songName(const QString& title, const QString& channel, const QString& url) {
    // The video site only: its music site's pages already name song and artist.
    const QString host = QUrl(url).host().toLower();
    if (!SiteAddress::isOn(url, QStringLiteral("youtube.com")) || host.startsWith(QLatin1String("music.")))
        return {title, channel};
    // Compiled once: titles are cleaned at every snapshot.
    static const QRegularExpression tags(
        QStringLiteral(
            R"(\s*[\(\[][^\)\]]*(official|video|lyric|audio|visuali[sz]er|hd|4k|explicit|clean|mv)[^\)\]]*[\)\]])"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression topic(QStringLiteral(R"(\s*-\s*Topic$)"));
    static const QRegularExpression vevo(QStringLiteral("VEVO$"));
    static const QRegularExpression quote(QStringLiteral("\\s*[\"\u201C].*$"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression featuring(QStringLiteral(R"(\s+(ft\.?|feat\.?|featuring)\s.*$)"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression bracket(QStringLiteral(R"(\s*[\(\[].*$)"),
                                            QRegularExpression::CaseInsensitiveOption);

    QString song = title;
    // Done before the split, so that a dash inside a tag is not taken for the separator: "Song
    // (Official Video - HD)" becomes "Song" and keeps the channel as its artist.
    song.remove(tags);
    QString artist = channel;
    artist.remove(topic);
    artist.remove(vevo);
    // Tried in this order, not by position in the title, and only the first hit splits: "A - B -
    // C" gives artist "A" and song "B - C". With no separator the cleaned channel name stays the
    // artist.
    for (const QString& separator : {QStringLiteral(" - "), QStringLiteral(" – "), QStringLiteral(" — ")}) {
        const qsizetype at = song.indexOf(separator);
        if (at < 0) continue;
        artist = song.left(at);
        song = song.mid(at + separator.size());
        break;
    }
    // These cut to the end of the text, so they must follow the split: in "Artist (Band) - Song"
    // an earlier bracket cut would take the song away too.
    song.remove(quote);
    song.remove(featuring);
    song.remove(bracket);
    return {song.trimmed(), artist.trimmed()};
}

// The answer is dropped, so a command that fails shows up only in the log that run writes.
void BrowserSource::runInCurrent(const QString& js) const {
    const Browser browser = current();
    run(script(js, browser), browser);
}

void BrowserSource::playPause() const { runInCurrent(BrowserPageScripts::playPause()); }
void BrowserSource::previous() const { runInCurrent(BrowserPageScripts::previous()); }
void BrowserSource::next() const { runInCurrent(BrowserPageScripts::next()); }

void BrowserSource::seek(double seconds) const {
    // NaN and infinity are dropped before they can be written into the script's text.
    if (!std::isfinite(seconds)) return;
    runInCurrent(BrowserPageScripts::seek(seconds));
}

std::optional<int> BrowserSource::changeVolume(int delta) const {
    // Takes "ok40" as 40; a bare "ok" or any other text gives none. mediaTabs ends its search
    // early only on the bare word, so a volume answer normally comes back as its first non-empty
    // one.
    static const QRegularExpression answerPattern(QStringLiteral(R"(^ok(-?\d+)$)"));
    const Browser browser = current();
    const auto answer = run(script(BrowserPageScripts::volume(delta), browser), browser);
    if (!answer) return std::nullopt;
    const auto match = answerPattern.match(*answer);
    if (!match.hasMatch()) return std::nullopt;
    // Digits alone do not ensure a fit: a number beyond the range of int fails here and gives
    // none.
    bool ok = false;
    const int level = match.captured(1).toInt(&ok);
    if (!ok) return std::nullopt;
    return level;
}

AutomationPermission::State BrowserSource::permission(bool askUser) const {
    return automation(current().bundleID).state(askUser);
}

// None when no browser is open, true when all open ones are granted. The first that is not granted
// ends the round with false, and those after it are not asked. Each may show a prompt and block
// for up to a minute.
std::optional<bool> BrowserSource::askOpenBrowsers() const {
    QList<Browser> open;
    for (const Browser& browser : browsers())
        if (runs(browser)) open.append(browser);
    if (open.isEmpty()) return std::nullopt;
    for (const Browser& browser : open)
        if (!(automation(browser.bundleID).state(true) == AutomationPermission::State::granted())) return false;
    return true;
}

BrowserSource::Consent BrowserSource::askConsent() const {
    const std::optional<bool> automation = askOpenBrowsers();
    // The probe sends Apple events itself, so it waits until each open browser has granted them.
    // With none open or one refused, the JavaScript answer stays unknown.
    const std::optional<bool> javaScript = automation == true ? javaScriptAllowed() : std::nullopt;
    return {automation, javaScript, current().name};
}

// Probes the first running browser in table order, which need not be the chosen one, and updates
// its blocked mark. It calls the script service directly, since run would hide the error that
// separates a refusal from other failures.
std::optional<bool> BrowserSource::javaScriptAllowed() const {
    std::optional<Browser> first;
    for (const Browser& browser : browsers()) {
        if (runs(browser)) {
            first = browser;
            break;
        }
    }
    if (!first) return std::nullopt;
    AppleScript::Outcome outcome;
    {
        std::lock_guard scriptLock(m_scriptLock);
        outcome = m_scripts.run(BrowserScripts::probe(first->bundleID, first->isSafari));
    }
    if (!outcome.error) {
        markBlocked(first->bundleID, false);
        return true;
    }
    // Only an error that names JavaScript counts as a refusal. Any other failure proves nothing
    // either way, so it gives none and leaves the mark as it was.
    if (outcome.error->message && mentionsJavaScript(*outcome.error->message)) {
        markBlocked(first->bundleID, true);
        return false;
    }
    return std::nullopt;
}
