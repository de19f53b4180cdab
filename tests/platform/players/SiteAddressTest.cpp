/*
 * Checks pairs of address and site against the expected yes or no, covering letter case, ports,
 * user names and look-alike hosts.
 */
#include "platform/players/SiteAddress.h"

#include <gtest/gtest.h>

TEST(SiteAddress, TheHostDecidesNotThePathQueryOrLookAlikes) {
    // A host matches when it is the site or ends in a dot and the site: "music.youtube.com" does,
    // "notyoutube.com" lacks the dot. What stands before an "@" is a user name, so it never counts
    // as the host.
    const struct {
        const char* address;
        // A site with a subdomain does not cover its parent, so "spotify.com" is not on
        // "open.spotify.com". An empty site matches nothing, and an address without a scheme is on
        // no site.
        const char* site;
        bool on;
    } cases[] = {
        {"https://youtube.com/watch?v=1", "youtube.com", true},
        {"https://www.youtube.com/watch?v=1", "youtube.com", true},
        {"https://music.youtube.com/watch?v=1", "youtube.com", true},
        {"https://WWW.YouTube.COM/watch?v=1", "youtube.com", true},
        {"https://www.youtube.com./watch?v=1", "youtube.com", true},
        {"https://www.youtube.com:443/watch?v=1", "youtube.com", true},
        {"https://user@soundcloud.com/a/b", "soundcloud.com", true},
        {"https://example.com/?q=youtube.com", "youtube.com", false},
        {"https://example.com/www.youtube.com/watch", "youtube.com", false},
        {"https://example.com/#https://www.youtube.com/", "youtube.com", false},
        {"https://youtube.com.evil.example/watch?v=1", "youtube.com", false},
        {"https://notyoutube.com/watch?v=1", "youtube.com", false},
        {"https://youtube.com@evil.example/", "youtube.com", false},
        {"https://evil.example/youtube.com", "youtube.com", false},
        {"https://open.spotify.com/track/1", "open.spotify.com", true},
        {"https://spotify.com/track/1", "open.spotify.com", false},
        {"youtube.com/watch?v=1", "youtube.com", false},
        {"", "youtube.com", false},
        {"https://youtube.com/", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(SiteAddress::isOn(QString::fromUtf8(c.address), QString::fromUtf8(c.site)), c.on);
    }
}
