#include "app/LaunchArguments.h"
#include "platform/UrlEvents.h"

#include <gtest/gtest.h>

// Only halvane: links (any case of the scheme) and --quit are taken, in their
// order; Qt's options and anything else stay where they are. What comes from
// the command line is bounded: a link too long to go over the URL socket, or
// holding a control character, and links past the sixteenth are left out.
TEST(LaunchArguments, KeepsTheLinksAndTheRequestToQuitWithinBounds) {
    const QString longest = "halvane://settings?q=" + QString(LocalSocketUrlEvents::kMaxLine - 21, 'a');
    const struct {
        QStringList given;
        QStringList urls;
        bool quit;
    } cases[] = {
        {{}, {}, false},
        {{"halvane://settings"}, {"halvane://settings"}, false},
        {{"-platform", "xcb", "HALVANE://scan", "https://example.com", "halvane:setup"},
         {"HALVANE://scan", "halvane:setup"},
         false},
        {{"--quit"}, {}, true},
        {{"halvane://scan", "--quit"}, {"halvane://scan"}, true},
        {{longest, longest + "a"}, {longest}, false},
        {{"halvane://scan\nhalvane://setup", "halvane://set\tup"}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given.join(' ').left(80).toStdString());
        const LaunchArguments parsed = LaunchArguments::parse(c.given);
        EXPECT_EQ(parsed.urls, c.urls);
        EXPECT_EQ(parsed.quit, c.quit);
        EXPECT_EQ(parsed.isEmpty(), c.urls.isEmpty() && !c.quit);
    }
    QStringList many;
    for (int i = 0; i < 20; ++i) many.append(QStringLiteral("halvane://scan?%1").arg(i));
    many.append("--quit");
    const LaunchArguments bounded = LaunchArguments::parse(many);
    EXPECT_EQ(bounded.urls, many.mid(0, LaunchArguments::kMaxURLs));
    EXPECT_EQ(bounded.requests(), many.mid(0, LaunchArguments::kMaxURLs) + QStringList{"--quit"})
        << "the links first, then the request to quit";
}
