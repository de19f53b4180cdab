#pragma once

#include <QList>
#include <QStringView>
#include <QUrl>

#include <functional>

// Finds the web links in free text (an event's location or notes): absolute
// links ("https://…", "zoommtg://…") and bare web addresses ("zoom.us/j/1",
// "www.example.com"), which read as http. Punctuation that ends a sentence or
// closes a bracket opened outside the link is left out. One pass over the
// text with no backtracking, since notes can be anyone's text of any length.
// Text without links gives none; a malformed candidate is skipped.
class LinkFinder {
public:
    // One link as written in the text. Parsing costs far more than finding,
    // so a reader that wants only some links looks at the scheme and host
    // first and parses only those.
    struct Link {
        QStringView text;   // as written, without the trailing punctuation
        bool bare = false;  // no scheme written: read as http

        QStringView scheme() const;
        // The host as written: any case, maybe percent-encoded or not ASCII.
        QStringView host() const;
        // The parsed link; empty when it does not parse or has no host where one is needed.
        QUrl url() const;
    };

    // Every link that parses, in the order it appears.
    static QList<QUrl> find(QStringView text);
    // Hands each link to `visit` in order until it answers false.
    static void scan(QStringView text, const std::function<bool(const Link&)>& visit);
};
