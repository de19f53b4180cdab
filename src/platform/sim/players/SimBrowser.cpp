/*
 * Interprets the AppleScript that reads and controls media in browser tabs, without a script
 * engine. run() accepts three script shapes and hands their hosts and JavaScript to probe(),
 * mediaTabs() or tabOnly(); the first two go through page(), which recognizes page scripts by
 * their text and acts on the tab's data. Playing positions aren't ticked: store() stamps a tab
 * with the clock and now() works out the position from that. One mutex guards the state, and run()
 * holds it for the whole script, so the helpers it calls rely on it being held.
 */
#include "platform/sim/players/SimBrowser.h"

#include "platform/Clock.h"
#include "platform/players/BrowserPageScripts.h"
#include "platform/players/SiteAddress.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

AppleScript::Outcome text(const QString& value) { return {value, std::nullopt}; }

AppleScript::Outcome scriptFailure(int number, const QString& message, const QString& detail = {}) {
    QString description = QStringLiteral("{NSAppleScriptErrorMessage = \"%1\"; NSAppleScriptErrorNumber = %2; }")
                              .arg(message)
                              .arg(number);
    if (!detail.isEmpty()) description += QStringLiteral(" at: ") + detail;
    return {std::nullopt, AppleScript::Error{message, description, number}};
}

// A script line the simulated browser does not understand.
AppleScript::Outcome syntaxError(const QString& line) {
    return scriptFailure(-2741, QStringLiteral("Syntax error: the script does not have the expected shape."), line);
}

// The AppleScript text literal that starts `line` at `pos`: its value, and
// `pos` moved past its closing quote. None when it is not a well-formed literal.
std::optional<QString> literal(const QString& line, qsizetype& pos) {
    if (pos >= line.size() || line[pos] != u'"') return std::nullopt;
    QString value;
    for (qsizetype i = pos + 1; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u'"') {
            pos = i + 1;
            return value;
        }
        if (c != u'\\') {
            value += c;
            continue;
        }
        // Steps onto the escaped character, so \" adds a quote instead of ending the literal; a
        // lone backslash at the end is malformed.
        if (++i >= line.size()) return std::nullopt;
        switch (line[i].unicode()) {
        case '\\': value += u'\\'; break;
        case '"': value += u'"'; break;
        case 'n': value += u'\n'; break;
        case 't': value += u'\t'; break;
        case 'r': value += u'\r'; break;
        default: return std::nullopt;
        }
    }
    return std::nullopt;
}

// The whole of `line` after `prefix` as one literal followed by `suffix`.
std::optional<QString> literalBetween(const QString& line, const QString& prefix, const QString& suffix) {
    if (!line.startsWith(prefix)) return std::nullopt;
    qsizetype pos = prefix.size();
    const auto value = literal(line, pos);
    if (!value || line.mid(pos) != suffix) return std::nullopt;
    return value;
}

// The hosts of a condition "u contains "a" or u contains "b" …".
std::optional<QStringList> hostsOf(const QString& condition) {
    QStringList hosts;
    // For u contains "a.com" or u contains "b.com" the two pieces give the hosts a.com and b.com.
    // One bad or empty piece rejects the whole condition.
    for (const QString& test : condition.split(QStringLiteral(" or "))) {
        const auto host = literalBetween(test, QStringLiteral("u contains "), {});
        if (!host || host->isEmpty()) return std::nullopt;
        hosts.append(*host);
    }
    return hosts;
}

// A tab is on a media site by its address's host, never by a site's name
// anywhere else in the address. A tab whose browser keeps its address to
// itself (empty) plays media of an unnamed site: it is read as one.
bool matches(const QString& url, const QStringList& hosts) {
    if (url.isEmpty()) return true;
    return std::any_of(hosts.begin(), hosts.end(), [&](const QString& host) { return SiteAddress::isOn(url, host); });
}

// A text or number as JSON.stringify writes it.
QString json(const QJsonValue& value) {
    // The value is wrapped in an array because a QJsonDocument holds an array or object at the
    // top, and the brackets are cut off again: ["a"] becomes "a".
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

// Matches the seek script and captures its target in seconds. The character class also lets
// through texts that are no number, such as 1-2, so page() checks the conversion.
const QRegularExpression& seekPattern() {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\(\(\)=>\{const v=document\.querySelector\('video,audio'\);if\(v\)v\.currentTime=)"
                       R"(([-+0-9.e]+);return'ok'\}\)\(\)$)"));
    return pattern;
}

// Captures the volume step as a signed whole percentage, -10 for ten points down. Like the seek
// pattern it is anchored at both ends, so a script worded otherwise isn't recognized.
const QRegularExpression& volumePattern() {
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\(\(\)=>\{const v=document\.querySelector\('video,audio'\);if\(!v\)return'';)"
        R"(v\.volume=Math\.min\(1,Math\.max\(0,v\.volume\+\((-?\d+)\)/100\)\);return'ok'\+Math\.round\(v\.volume\*100\)\}\)\(\)$)"));
    return pattern;
}

}  // namespace

SimBrowser::SimBrowser(QString bundleID, Clock& clock) : m_bundleID(std::move(bundleID)), m_clock(clock) {}

bool SimBrowser::isSafari() const { return m_bundleID == QLatin1String("com.apple.Safari"); }

// Gives a copy of the tab as of this moment; the stored one stays as it was. With 10 s stored at
// clock 100, a playing tab reads 15 s at clock 105, or 12 s if its duration is 12.
SimBrowser::Tab SimBrowser::now(const StoredTab& stored) const {
    Tab tab = stored.tab;
    if (!tab.media || tab.media->paused) return tab;
    Media& media = *tab.media;
    media.currentTime += std::max(0.0, m_clock.monotonic() - stored.anchor);
    // Without a finite, positive duration there is no end to stop at, so the position keeps
    // growing.
    if (media.duration && std::isfinite(*media.duration) && *media.duration > 0)
        media.currentTime = std::min(media.currentTime, *media.duration);
    return tab;
}

// Restarts the elapsed time at zero. A tab changed by a script must therefore come from now(), or
// the seconds played since the last stamp would be lost.
void SimBrowser::store(StoredTab& stored, const Tab& tab) {
    stored.tab = tab;
    stored.anchor = m_clock.monotonic();
}

void SimBrowser::setTab(int window, int index, const Tab& tab) {
    std::lock_guard lock(m_mutex);
    if (window < 0 || index < 0) return;
    // An index past the end appends one entry, whatever its value: setTab(5, 7) on an empty
    // browser makes window 0 with tab 0.
    if (window >= m_windows.size()) {
        m_windows.append(Window{});
        window = int(m_windows.size()) - 1;
    }
    Window& w = m_windows[window];
    if (index >= w.tabs.size()) {
        w.tabs.append(StoredTab{});
        index = int(w.tabs.size()) - 1;
    }
    store(w.tabs[index], tab);
    // The tab set last becomes the active one, where probe() runs and tabOnly() looks first.
    w.active = index;
}

bool SimBrowser::closeTab(int window, int index) {
    std::lock_guard lock(m_mutex);
    if (window < 0 || window >= m_windows.size()) return false;
    Window& w = m_windows[window];
    if (index < 0 || index >= w.tabs.size()) return false;
    w.tabs.removeAt(index);
    // A window must not stay without tabs, because probe() and tabOnly() index the active tab
    // without a check. With three tabs and the last one active, closing it moves active from 2 to
    // 1.
    if (w.tabs.isEmpty())
        m_windows.removeAt(window);
    else
        w.active = std::min(w.active, int(w.tabs.size()) - 1);
    return true;
}

void SimBrowser::clear() {
    std::lock_guard lock(m_mutex);
    m_windows.clear();
}

void SimBrowser::setJavaScript(bool allowed) {
    std::lock_guard lock(m_mutex);
    m_javaScript = allowed;
}

bool SimBrowser::javaScript() const {
    std::lock_guard lock(m_mutex);
    return m_javaScript;
}

void SimBrowser::setUnresponsive(bool unresponsive) {
    std::lock_guard lock(m_mutex);
    m_unresponsive = unresponsive;
}

bool SimBrowser::unresponsive() const {
    std::lock_guard lock(m_mutex);
    return m_unresponsive;
}

QList<QList<SimBrowser::Tab>> SimBrowser::windows() const {
    std::lock_guard lock(m_mutex);
    QList<QList<Tab>> all;
    for (const Window& w : m_windows) {
        QList<Tab> tabs;
        for (const StoredTab& stored : w.tabs) tabs.append(now(stored));
        all.append(tabs);
    }
    return all;
}

AppleScript::Outcome SimBrowser::page(StoredTab& stored, const QString& js) {
    // Comes before any script is recognized, so even the script "1" fails while JavaScript is off.
    // The error number is -10004 for Safari and 12 otherwise.
    if (!m_javaScript) {
        return isSafari()
                   ? scriptFailure(-10004,
                                   QStringLiteral("You must turn on \"Allow JavaScript from Apple Events\" in the "
                                                  "Develop menu to use \"do JavaScript\"."))
                   : scriptFailure(12, QStringLiteral("Executing JavaScript through AppleScript is turned off."));
    }
    // Work is done on a copy at the present position; only answers given through changed() write
    // it back, so reads leave the stored tab and its stamp alone.
    Tab tab = now(stored);
    const auto changed = [&](const QString& answer) {
        store(stored, tab);
        return text(answer);
    };

    if (js == BrowserPageScripts::snapshot()) {
        // An empty answer makes mediaTabs() pass on to the next tab.
        if (!tab.media || !tab.media->duration || *tab.media->duration == 0) return text({});
        const Media& m = *tab.media;
        const auto& session = tab.session;
        QString title = session && !session->title.isEmpty() ? session->title : tab.title;
        // Cuts the 10 characters of the suffix, and only from the tab's own title: "Clip -
        // YouTube" gives "Clip".
        if (!(session && !session->title.isEmpty()) && title.endsWith(QLatin1String(" - YouTube"))) title.chop(10);
        const QString artist = session && !session->artist.isEmpty() ? session->artist : QUrl(tab.url).host();
        const QString art = session && !session->artwork.isEmpty() ? session->artwork.last() : QString();
        // JSON has no infinity, so an endless duration is reported as 0.
        const double duration = std::isfinite(*m.duration) ? *m.duration : 0;
        // The address is cut at its first &, so watch?v=a&t=5 gives watch?v=a. The text must stay
        // free of spaces around the colons, because mediaTabs() looks for "paused":false in it
        // literally.
        return text(QStringLiteral("{\"url\":") + json(tab.url.section(u'&', 0, 0)) + ",\"title\":" + json(title) +
                    ",\"artist\":" + json(artist) + ",\"album\":" + json(session ? session->album : QString()) +
                    ",\"art\":" + json(art) + ",\"ad\":" + json(tab.ad) + ",\"paused\":" + json(m.paused) +
                    ",\"position\":" + json(m.currentTime) + ",\"duration\":" + json(duration) + "}");
    }
    if (js == BrowserPageScripts::playPause()) {
        if (!tab.media) return text({});
        // changed() stamps the tab anew, so time spent paused is not counted when it plays again.
        tab.media->paused = !tab.media->paused;
        return changed(QStringLiteral("ok"));
    }
    if (js == BrowserPageScripts::previous()) {
        // Past 3 s the media restarts; otherwise the page's button is used, and failing that the
        // history. "back" is recorded even when the history is empty.
        if (tab.media && tab.media->currentTime > 3) {
            tab.media->currentTime = 0;
        } else if (tab.previousButton) {
            tab.clicks.append(QStringLiteral("previous"));
        } else {
            tab.clicks.append(QStringLiteral("back"));
            if (!tab.history.isEmpty()) tab.url = tab.history.takeLast();
        }
        return changed(QStringLiteral("ok"));
    }
    if (js == BrowserPageScripts::next()) {
        if (!tab.nextButton) return text({});
        tab.clicks.append(QStringLiteral("next"));
        return changed(QStringLiteral("ok"));
    }
    if (js == QLatin1String("1")) return text(QStringLiteral("1"));
    if (const auto seek = seekPattern().match(js); seek.hasMatch()) {
        bool ok = false;
        const double seconds = seek.captured(1).toDouble(&ok);
        if (!ok) return scriptFailure(-2700, QStringLiteral("SyntaxError: unexpected number"), js);
        if (tab.media) {
            // With a duration of 200, a seek to 250 lands on 200 and one to -5 on 0.
            double to = std::max(0.0, seconds);
            if (tab.media->duration && std::isfinite(*tab.media->duration)) to = std::min(to, *tab.media->duration);
            tab.media->currentTime = to;
        }
        // A tab without media answers ok too, as in the script itself, whose return stands outside
        // the if.
        return changed(QStringLiteral("ok"));
    }
    if (const auto volume = volumePattern().match(js); volume.hasMatch()) {
        if (!tab.media) return text({});
        const double delta = volume.captured(1).toDouble() / 100;
        // A volume of 0.5 with a step of -10 becomes 0.4 and answers ok40.
        tab.media->volume = std::min(1.0, std::max(0.0, tab.media->volume + delta));
        return changed(QStringLiteral("ok") + QString::number(std::lround(tab.media->volume * 100)));
    }
    // An unknown script is an error, not an empty answer, so it can't be mistaken for a page
    // without media.
    return scriptFailure(-2700, QStringLiteral("The page has no answer for this script."), js);
}

AppleScript::Outcome SimBrowser::run(const QStringList& lines) {
    std::lock_guard lock(m_mutex);
    const bool safari = isSafari();
    const QString tell = lines.value(1);

    // The probe: one line.
    if (lines.size() == 1) {
        const QString& line = lines[0];
        // What follows the first " to " is the command, and the 4 is that separator's length.
        // Safari and the other browsers word the command differently.
        const qsizetype to = line.indexOf(QLatin1String(" to "));
        const QString rest = to < 0 ? QString() : line.mid(to + 4);
        const auto js =
            safari ? literalBetween(rest, QStringLiteral("do JavaScript "),
                                    QStringLiteral(" in current tab of front window"))
                   : literalBetween(rest, QStringLiteral("execute active tab of front window javascript "), QString());
        if (!js) return syntaxError(line);
        return probe(*js);
    }

    const QStringList head{QStringLiteral("with timeout of 2 seconds"), tell};
    const QStringList tail{QStringLiteral("end tell"), QStringLiteral("end timeout")};
    // The tell line is compared with itself, so its content isn't checked here;
    // SimAppleScript::run() has already read the target from the script.
    if (lines.mid(0, 2) != head || lines.mid(lines.size() - 2) != tail) return syntaxError(lines.value(0));

    // The media-tab wrapper.
    if (lines.size() == 18 && lines[2] == QLatin1String("set fallback to \"\"")) {
        // The 18 lines are 2 opening, the fallback, 3 fixed, the condition, the JavaScript, 8
        // after it and 2 closing.
        const QStringList fixed{
            QStringLiteral("repeat with w in windows"),
            QStringLiteral("repeat with t in tabs of w"),
            QStringLiteral("set u to URL of t"),
        };
        const QStringList after{
            QStringLiteral("if r is not missing value and r is not \"\" then"),
            QStringLiteral("if r contains \"\\\"paused\\\":false\" or r is \"ok\" then return r"),
            QStringLiteral("if fallback is \"\" then set fallback to r"),
            QStringLiteral("end if"),
            QStringLiteral("end if"),
            QStringLiteral("end repeat"),
            QStringLiteral("end repeat"),
            QStringLiteral("return fallback"),
        };
        if (lines.mid(3, 3) != fixed) return syntaxError(lines[3]);
        if (lines.mid(8, 8) != after) return syntaxError(lines[8]);
        const QString& condition = lines[6];
        if (!condition.startsWith(QLatin1String("if ")) || !condition.endsWith(QLatin1String(" then")))
            return syntaxError(condition);
        // The 8 characters left out are the 3 of "if " and the 5 of " then".
        const auto hosts = hostsOf(condition.mid(3, condition.size() - 8));
        if (!hosts) return syntaxError(condition);
        const auto js =
            safari ? literalBetween(lines[7], QStringLiteral("set r to do JavaScript "), QStringLiteral(" in t"))
                   : literalBetween(lines[7], QStringLiteral("set r to execute t javascript "), QString());
        if (!js) return syntaxError(lines[7]);
        return mediaTabs(*hosts, *js);
    }

    // The tab-only script.
    if (lines.size() == 16) {
        const QString field = safari ? QStringLiteral("name") : QStringLiteral("title");
        const QString give = QStringLiteral(" then return u & linefeed & (%1 of t)").arg(field);
        const QString& test = lines[5];
        if (!test.startsWith(QLatin1String("if ")) || !test.endsWith(give)) return syntaxError(test);
        const QStringList expected{
            QStringLiteral("if (count of windows) > 0 then"),
            QStringLiteral("set t to %1 of front window").arg(safari ? "current tab" : "active tab"),
            QStringLiteral("set u to URL of t"),
            test,
            QStringLiteral("end if"),
            QStringLiteral("repeat with w in windows"),
            QStringLiteral("repeat with t in tabs of w"),
            QStringLiteral("set u to URL of t"),
            test,
            QStringLiteral("end repeat"),
            QStringLiteral("end repeat"),
            QStringLiteral("return \"\""),
        };
        // The same test must stand in both places, because its hosts are read once and used for
        // the active tab and the search alike.
        for (int i = 0; i < expected.size(); ++i)
            if (lines[2 + i] != expected[i]) return syntaxError(lines[2 + i]);
        const auto hosts = hostsOf(test.mid(3, test.size() - 3 - give.size()));
        if (!hosts) return syntaxError(test);
        return tabOnly(*hosts);
    }
    return syntaxError(lines.value(2));
}

AppleScript::Outcome SimBrowser::mediaTabs(const QStringList& hosts, const QString& js) {
    QString fallback;
    for (Window& w : m_windows) {
        for (StoredTab& stored : w.tabs) {
            if (!matches(stored.tab.url, hosts)) continue;
            const auto answer = page(stored, js);
            if (answer.error) return answer;
            const QString r = answer.text.value_or(QString());
            if (r.isEmpty()) continue;
            // Stops at a playing tab or at a command that was carried out, so a command answered
            // with a plain ok acts on one tab only.
            if (r.contains(QLatin1String("\"paused\":false")) || r == QLatin1String("ok")) return text(r);
            // The first other answer, such as a paused tab's snapshot, is kept in case no playing
            // tab follows.
            if (fallback.isEmpty()) fallback = r;
        }
    }
    return text(fallback);
}

AppleScript::Outcome SimBrowser::tabOnly(const QStringList& hosts) {
    // Only the address and title are read, without page(), so this works while JavaScript is off.
    const auto give = [](const Tab& tab) { return text(tab.url + u'\n' + tab.title); };
    if (!m_windows.isEmpty()) {
        const Window& front = m_windows.front();
        const Tab& active = front.tabs[front.active].tab;
        if (matches(active.url, hosts)) return give(active);
    }
    for (const Window& w : m_windows)
        for (const StoredTab& stored : w.tabs)
            if (matches(stored.tab.url, hosts)) return give(stored.tab);
    return text({});
}

AppleScript::Outcome SimBrowser::probe(const QString& js) {
    if (m_windows.isEmpty()) return scriptFailure(-1728, QStringLiteral("Can't get front window."));
    Window& front = m_windows.front();
    return page(front.tabs[front.active], js);
}
