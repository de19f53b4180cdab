/*
 * Runs sample texts through LinkFinder and compares the links that come out. The first table and
 * the large texts go through find, which returns a whole list. The other two tests use scan, which
 * hands its visitor one Link at a time and goes on while the visitor returns true. The expected
 * values show a difference between the two: URLs from find are normalised, while a Link gives
 * scheme and host as they were typed.
 */
#include "calendar/LinkFinder.h"

#include <gtest/gtest.h>

namespace {

QStringList found(const QString& text) {
    QStringList links;
    for (const auto& url : LinkFinder::find(text)) links.append(url.toString());
    return links;
}

}  // namespace

TEST(LinkFinder, FindsLinksAsTheyAppear) {
    const struct {
        const char* text;
        QStringList links;
    } cases[] = {
        {"", {}},
        {"no links here, just words. And e.g. a version 1.2.3", {}},
        {"Join: https://zoom.us/j/123?pwd=abc", {"https://zoom.us/j/123?pwd=abc"}},
        {"HTTPS://Meet.Google.com/abc-defg-hij", {"https://meet.google.com/abc-defg-hij"}},
        {"first http://a.example.com then https://b.example.org/x",
         {"http://a.example.com", "https://b.example.org/x"}},
        {"app link zoommtg://zoom.us/join?confno=1", {"zoommtg://zoom.us/join?confno=1"}},
        // Bare web addresses read as http.
        {"dial in at zoom.us/j/42 or www.example.com", {"http://zoom.us/j/42", "http://www.example.com"}},
        {"meet.google.com/abc:", {"http://meet.google.com/abc"}},
        // Punctuation that closes the sentence or an outer bracket stays out.
        {"See https://zoom.us/j/1.", {"https://zoom.us/j/1"}},
        {"(https://zoom.us/j/1), then", {"https://zoom.us/j/1"}},
        {"[zoom.us/j/7]!", {"http://zoom.us/j/7"}},
        {"wiki https://en.wikipedia.org/wiki/Brim_(hat)", {"https://en.wikipedia.org/wiki/Brim_(hat)"}},
        {"'https://zoom.us/j/2'?", {"https://zoom.us/j/2"}},
        // Markup and quotes end a link.
        {"<a href=\"https://teams.microsoft.com/l/meetup-join/x\">Join</a>",
         {"https://teams.microsoft.com/l/meetup-join/x"}},
        {"<https://zoom.us/j/3>", {"https://zoom.us/j/3"}},
        {"label:https://zoom.us/j/4", {"https://zoom.us/j/4"}},
        // Mail addresses and hosts that are not web hosts are no web links.
        {"write to someone@zoom.us", {}},
        {"file.t and -bad-.com and a..b.com", {}},
        {"://nothing", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(found(c.text), c.links) << c.text;
}

// After a.com the list holds 1 entry and the visitor returns true. After b.com it holds 2 and
// returns false, so c.com must not be visited.
TEST(LinkFinder, StopsWhenTheVisitorHasWhatItWants) {
    QStringList seen;
    LinkFinder::scan(u"a.com b.com c.com", [&seen](const LinkFinder::Link& link) {
        seen.append(link.host().toString());
        return seen.size() < 2;
    });
    EXPECT_EQ(seen, (QStringList{"a.com", "b.com"}));
}

TEST(LinkFinder, ReadsSchemeAndHostWithoutParsing) {
    const struct {
        const char* text;
        const char* scheme;
        const char* host;
    } cases[] = {
        {"HTTPS://Zoom.US/j/1", "HTTPS", "Zoom.US"},
        {"zoom.us/j/1", "http", "zoom.us"},
        {"meet.google.com:443/x", "http", "meet.google.com"},
        {"https://zoom.us@evil.example:8080/j", "https", "evil.example"},
        {"https://user:pw@zoom.us/j?x=@y", "https", "zoom.us"},
        {"http://[::1]:80/", "http", "[::1]"},
        {"https://zoom.us", "https", "zoom.us"},
        {"https://zoom.us?x#y", "https", "zoom.us"},
    };
    for (const auto& c : cases) {
        std::optional<LinkFinder::Link> link;
        // A named string, not a temporary, so its characters still exist when the link is read
        // after scan has returned.
        const QString text = QString::fromUtf8(c.text);
        LinkFinder::scan(text, [&link](const LinkFinder::Link& l) {
            link = l;
            // Ends the scan at the first link, the one the table describes.
            return false;
        });
        ASSERT_TRUE(link) << c.text;
        EXPECT_EQ(link->scheme().toString(), c.scheme) << c.text;
        EXPECT_EQ(link->host().toString(), c.host) << c.text;
    }
}

TEST(LinkFinder, TakesMegabytesOfHostileText) {
    // Texts that make a backtracking pattern crawl: long runs with no end in sight.
    const qsizetype mebibyte = 1 << 20;
    // One-letter labels without an end may count as one link or none; both results are accepted.
    const QString dots = QString("a.").repeated(mebibyte / 2);
    EXPECT_TRUE(found(dots).isEmpty() || found(dots).size() == 1);
    EXPECT_TRUE(found(QString(mebibyte, u'a')).isEmpty());
    EXPECT_TRUE(found(QString(":/").repeated(mebibyte / 2)).isEmpty());
    // 1048576 / 7 gives 149796 schemes in a row with no host between them.
    const QString schemes = QString("http://").repeated(mebibyte / 7);
    EXPECT_LE(found(schemes).size(), 1);
    // The phrase is 17 characters long, so 1048576 / 17 gives 61680 repeats, and each must yield
    // its one link.
    const QString words = QString("word zoom.us/j/1 ").repeated(mebibyte / 17);
    EXPECT_EQ(found(words).size(), mebibyte / 17);
}
