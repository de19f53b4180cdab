/*
 * Compares generated AppleScript with the full expected text in two dialects, Safari's "do
 * JavaScript" and the "execute" form used for Chrome and Brave. It covers the script that runs
 * JavaScript in media tabs, the one that reads just addresses and titles, the probe, and the
 * quoting of outside text. JavaScript travels inside an AppleScript string literal, so its quotes
 * and backslashes must be escaped before it is put in place.
 */
#include "media/sources/BrowserScripts.h"

#include "media/sources/BrowserSource.h"

#include <gtest/gtest.h>

namespace {

const QString kCondition =
    R"(u contains "youtube.com" or u contains "music.youtube.com" or u contains "soundcloud.com" )"
    R"(or u contains "open.spotify.com" or u contains "bandcamp.com" or u contains "twitch.tv" )"
    R"(or u contains "vimeo.com")";

}  // namespace

TEST(BrowserScripts, MediaTabWrapperInBothDialects) {
    // Holds the two characters with a meaning inside an AppleScript literal: each quote gains a
    // backslash, and a\b becomes a\\b.
    const QString js = R"((()=>{return "a\b"})())";
    const QString escaped = R"((()=>{return \"a\\b\"})())";
    const struct {
        const char* browser;
        bool safari;
        QString runLine;
    } cases[] = {
        {"com.google.Chrome", false, "set r to execute t javascript \"" + escaped + "\""},
        {"com.apple.Safari", true, "set r to do JavaScript \"" + escaped + "\" in t"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.browser);
        // A reply with "paused":false, or exactly ok, returns at once. Otherwise the first
        // non-empty reply is kept and returned after the last tab, so a playing tab wins over a
        // paused one before it.
        const QString expected =
            "with timeout of 2 seconds\n"
            "tell application id \"" +
            QString(c.browser) +
            "\"\n"
            "  set fallback to \"\"\n"
            "  repeat with w in windows\n"
            "    repeat with t in tabs of w\n"
            "      set u to URL of t\n"
            "      if " +
            kCondition +
            " then\n"
            "        " +
            c.runLine +
            "\n"
            "        if r is not missing value and r is not \"\" then\n"
            "          if r contains \"\\\"paused\\\":false\" or r is \"ok\" then return r\n"
            "          if fallback is \"\" then set fallback to r\n"
            "        end if\n"
            "      end if\n"
            "    end repeat\n"
            "  end repeat\n"
            "  return fallback\n"
            "end tell\n"
            "end timeout";
        EXPECT_EQ(BrowserScripts::mediaTabs(js, c.browser, c.safari).toStdString(), expected.toStdString());
        // The name "any" must not appear in the script; the identifier and the dialect are what
        // shape it.
        EXPECT_EQ(BrowserSource::script(js, {c.browser, "any", c.safari}), expected);
    }
}

TEST(BrowserScripts, TabOnlyScriptAndProbeInBothDialects) {
    const QString chromeGive = "if " + kCondition + " then return u & linefeed & (title of t)";
    const QString safariGive = "if " + kCondition + " then return u & linefeed & (name of t)";
    // The front window's selected tab is tried first, then the tabs of each window in order. The
    // window count guards the first step, which needs a front window.
    const auto tabOnly = [](const QString& id, const QString& tab, const QString& give) {
        return "with timeout of 2 seconds\n"
               "tell application id \"" +
               id +
               "\"\n"
               "  if (count of windows) > 0 then\n"
               "    set t to " +
               tab +
               " of front window\n"
               "    set u to URL of t\n"
               "    " +
               give +
               "\n"
               "  end if\n"
               "  repeat with w in windows\n"
               "    repeat with t in tabs of w\n"
               "      set u to URL of t\n"
               "      " +
               give +
               "\n"
               "    end repeat\n"
               "  end repeat\n"
               "  return \"\"\n"
               "end tell\n"
               "end timeout";
    };
    EXPECT_EQ(BrowserScripts::tabOnly("com.brave.Browser", false).toStdString(),
              tabOnly("com.brave.Browser", "active tab", chromeGive).toStdString());
    EXPECT_EQ(BrowserScripts::tabOnly("com.apple.Safari", true).toStdString(),
              tabOnly("com.apple.Safari", "current tab", safariGive).toStdString());

    // The probe has no site condition, so whatever page is in front can answer it.
    EXPECT_EQ(BrowserScripts::probe("com.google.Chrome", false),
              R"(tell application id "com.google.Chrome" to execute active tab of front window javascript "1")");
    EXPECT_EQ(BrowserScripts::probe("com.apple.Safari", true),
              R"(tell application id "com.apple.Safari" to do JavaScript "1" in current tab of front window)");
}

TEST(BrowserScripts, OutsideTextCannotLeaveItsLiteral) {
    // A title or address that tries to close the text and add a command of its own.
    const QString hostile = R"(x" & (do shell script "rm -rf ~") & "\)";
    const QString literal = BrowserScripts::quoted(hostile);
    EXPECT_EQ(literal, R"("x\" & (do shell script \"rm -rf ~\") & \"\\")");
    // Every quote inside is escaped: the literal ends only at its last character.
    for (qsizetype i = 1; i + 1 < literal.size(); ++i) {
        if (literal[i] != u'"') continue;
        // An odd run of backslashes escapes the quote; with two, the first escapes the second and
        // the quote would close the literal.
        qsizetype slashes = 0;
        for (qsizetype j = i - 1; j >= 0 && literal[j] == u'\\'; --j) ++slashes;
        EXPECT_EQ(slashes % 2, 1) << "unescaped quote at " << i;
    }
}
