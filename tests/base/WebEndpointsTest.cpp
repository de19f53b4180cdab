#include "base/SettingsKeys.h"
#include "base/WebEndpoints.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

TEST(WebEndpoints, AcceptsHttpsAnywhereAndPlainHttpOnlyOnLoopback) {
    const struct {
        const char* text;
        bool accepted;
    } cases[] = {
        {"https://lyrics.example.org", true},
        {"https://lyrics.example.org:8443/mirror", true},
        {"http://127.0.0.1:5000", true},
        {"http://127.8.9.10", true},
        {"http://[::1]:5000/prefix", true},
        {"http://localhost:8080", true},
        {"http://lyrics.example.org", false},
        {"http://10.0.0.2", false},
        {"http://127.0.0.1.example.org", false},
        {"ftp://127.0.0.1", false},
        {"https://user:secret@lyrics.example.org", false},
        {"https://lyrics.example.org/?token=1", false},
        {"https://lyrics.example.org/#x", false},
        {"https://", false},
        {"not a url", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WebEndpoints::accepted(QUrl(c.text, QUrl::StrictMode)).has_value(), c.accepted) << c.text;
}

TEST(WebEndpoints, ASettingMovesTheServiceAndARefusedOneIsLoggedOnce) {
    TestHost env;
    QStringList log;
    WebEndpoints endpoints(env.defaults(), [&](const QString& line) { log.append(line); });
    EXPECT_EQ(endpoints.url(WebService::lrclib, "/api/get"), QUrl("https://lrclib.net/api/get"));

    Settings::lrclibBaseURL.write(env.defaults(), "http://127.0.0.1:4321/mirror/");
    EXPECT_EQ(endpoints.url(WebService::lrclib, "/api/get"), QUrl("http://127.0.0.1:4321/mirror/api/get"));
    EXPECT_TRUE(log.isEmpty());

    Settings::lrclibBaseURL.write(env.defaults(), "http://lyrics.example.org");
    EXPECT_EQ(endpoints.base(WebService::lrclib), QUrl("https://lrclib.net"));
    EXPECT_EQ(endpoints.base(WebService::lrclib), QUrl("https://lrclib.net"));
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith("network: ignoring lrclibBaseURL \"http://lyrics.example.org\""));
    EXPECT_EQ(endpoints.base(WebService::spotifyApi), QUrl("https://api.spotify.com")) << "other services unaffected";
}

TEST(WebEndpoints, ARedirectForThisRunWinsAndLeavesTheSettingsAlone) {
    TestHost env;
    QStringList log;
    WebEndpoints endpoints(env.defaults(), [&](const QString& line) { log.append(line); });
    EXPECT_TRUE(endpoints.redirect(WebService::spotifyOEmbed, QUrl("http://127.0.0.1:9999")));
    EXPECT_EQ(endpoints.url(WebService::spotifyOEmbed, "/oembed"), QUrl("http://127.0.0.1:9999/oembed"));
    EXPECT_FALSE(Settings::spotifyOEmbedBaseURL.contains(env.defaults()));

    EXPECT_FALSE(endpoints.redirect(WebService::spotifyApi, QUrl("http://203.0.113.5")));
    EXPECT_EQ(endpoints.base(WebService::spotifyApi), QUrl("https://api.spotify.com"));
    EXPECT_EQ(log.size(), 1);
}
