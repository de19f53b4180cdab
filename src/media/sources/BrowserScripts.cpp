/*
 * Builds AppleScript source as plain text; nothing is run here. The tab scripts share one shape:
 * walk windows and tabs, put the tab's address in `u`, and go on only if it matches the host test
 * from condition. Texts from outside pass through quoted before they join a script, and the
 * isSafari flag picks the wording for each browser family.
 */
#include "media/sources/BrowserScripts.h"

namespace BrowserScripts {

namespace {

// Gives one test per host, joined by "or". It reads the script variable `u`, so a script must set
// `u` from the tab's URL before this text appears.
QString condition() {
    QStringList tests;
    for (const QString& host : hosts()) tests.append(QStringLiteral("u contains ") + quoted(host));
    return tests.join(QStringLiteral(" or "));
}

QString tell(const QString& bundleID) { return QStringLiteral("tell application id ") + quoted(bundleID); }

}  // namespace

const QStringList& hosts() {
    static const QStringList list{
        QStringLiteral("youtube.com"),      QStringLiteral("music.youtube.com"), QStringLiteral("soundcloud.com"),
        QStringLiteral("open.spotify.com"), QStringLiteral("bandcamp.com"),      QStringLiteral("twitch.tv"),
        QStringLiteral("vimeo.com"),
    };
    return list;
}

// Backslashes must go first. A lone quote becomes \" here; in the reverse order the added
// backslash would be doubled as well, and the quote after it would end the literal early.
QString escaped(const QString& text) {
    QString out = text;
    out.replace(u'\\', QStringLiteral("\\\\"));
    out.replace(u'"', QStringLiteral("\\\""));
    return out;
}

QString quoted(const QString& text) { return u'"' + escaped(text) + u'"'; }

// The playing test looks for the exact text "paused":false, so a page script must write that field
// without a space after the colon. If two tabs answer paused and then playing, the second answer
// is returned; if both are paused, `fallback` holds the first.
QString mediaTabs(const QString& js, const QString& bundleID, bool isSafari) {
    const QString run = isSafari ? QStringLiteral("do JavaScript ") + quoted(js) + QStringLiteral(" in t")
                                 : QStringLiteral("execute t javascript ") + quoted(js);
    // The timeout limits how long AppleScript waits for a browser's reply; its own default is two
    // minutes.
    const QStringList lines{
        QStringLiteral("with timeout of 2 seconds"),
        tell(bundleID),
        QStringLiteral("  set fallback to \"\""),
        QStringLiteral("  repeat with w in windows"),
        QStringLiteral("    repeat with t in tabs of w"),
        QStringLiteral("      set u to URL of t"),
        QStringLiteral("      if ") + condition() + QStringLiteral(" then"),
        QStringLiteral("        set r to ") + run,
        QStringLiteral("        if r is not missing value and r is not \"\" then"),
        QStringLiteral("          if r contains ") + quoted(QStringLiteral("\"paused\":false")) +
            QStringLiteral(" or r is \"ok\" then return r"),
        QStringLiteral("          if fallback is \"\" then set fallback to r"),
        QStringLiteral("        end if"),
        QStringLiteral("      end if"),
        QStringLiteral("    end repeat"),
        QStringLiteral("  end repeat"),
        QStringLiteral("  return fallback"),
        QStringLiteral("end tell"),
        QStringLiteral("end timeout"),
    };
    return lines.join(u'\n');
}

QString tabOnly(const QString& bundleID, bool isSafari) {
    // Used in both passes below, so each must set `t` and `u` first. Chromium browsers call a
    // tab's caption "title", Safari calls it "name".
    const QString give = QStringLiteral("if ") + condition() + QStringLiteral(" then return u & linefeed & (") +
                         (isSafari ? QStringLiteral("name") : QStringLiteral("title")) + QStringLiteral(" of t)");
    const QStringList lines{
        QStringLiteral("with timeout of 2 seconds"),
        tell(bundleID),
        QStringLiteral("  if (count of windows) > 0 then"),
        QStringLiteral("    set t to ") + (isSafari ? QStringLiteral("current tab") : QStringLiteral("active tab")) +
            QStringLiteral(" of front window"),
        QStringLiteral("    set u to URL of t"),
        QStringLiteral("    ") + give,
        QStringLiteral("  end if"),
        QStringLiteral("  repeat with w in windows"),
        QStringLiteral("    repeat with t in tabs of w"),
        QStringLiteral("      set u to URL of t"),
        QStringLiteral("      ") + give,
        QStringLiteral("    end repeat"),
        QStringLiteral("  end repeat"),
        QStringLiteral("  return \"\""),
        QStringLiteral("end tell"),
        QStringLiteral("end timeout"),
    };
    return lines.join(u'\n');
}

// There is no host test and no timeout block: whatever page is in front runs the script, and the
// caller looks only at whether it failed.
QString probe(const QString& bundleID, bool isSafari) {
    const QString one = quoted(QStringLiteral("1"));
    return isSafari ? tell(bundleID) + QStringLiteral(" to do JavaScript ") + one +
                          QStringLiteral(" in current tab of front window")
                    : tell(bundleID) + QStringLiteral(" to execute active tab of front window javascript ") + one;
}

}  // namespace BrowserScripts
