/*
 * Runs a browser source on simulated browsers, permissions, audio processes and a clock, from
 * picking a browser and reading its page to sending controls. World launches browsers and fills
 * their tabs; work that runs scripts has to go through background(), because World's destructor
 * fails the test for a script run on the main thread. A snapshot asks running, permitted browsers
 * in order, stops at a playing tab, else keeps the first paused one, and falls back to addresses
 * and titles when JavaScript is off. The remaining tests cover logging, permission prompts and
 * thumbnail addresses.
 */
#include "media/sources/BrowserSource.h"

#include "base/SettingsKeys.h"
#include "base/WebEndpoints.h"
#include "support/TestBrowserSource.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <type_traits>

namespace {

const QString kChrome = QStringLiteral("com.google.Chrome");
const QString kBrave = QStringLiteral("com.brave.Browser");
const QString kSafari = QStringLiteral("com.apple.Safari");

SimBrowser::Tab page(const QString& url, const QString& title) {
    SimBrowser::Tab tab;
    tab.url = url;
    tab.title = title;
    return tab;
}

SimBrowser::Tab video(const QString& url, const QString& title, bool playing, double at = 10,
                      std::optional<double> duration = 200.0) {
    SimBrowser::Tab tab;
    tab.url = url;
    tab.title = title;
    // The flag is turned round because the simulated media stores "paused". The volume of 0.5 is
    // the starting point the volume checks count from.
    tab.media = SimBrowser::Media{!playing, at, duration, 0.5};
    return tab;
}

// The simulated browsers and a browser source on them. On the way out it
// checks that every script ran in a background task, as the program's callers do.
struct World {
    // The order matters: the source is built on env, and the reference below points into made, so
    // env must be created first and destroyed last.
    TestHost env;
    TestBrowserSource made{env};
    BrowserSource& source = made.source;

    ~World() {
        // A destructor's body runs before the members are destroyed, so the script record in env
        // can still be read here.
        for (const auto& script : scripts().scripts())
            EXPECT_TRUE(script.inBackground) << "a script ran on the main thread";
    }

    SimAppleScript& scripts() { return env.host().appleScript(); }
    SimBrowser& browser(const QString& id) { return scripts().browser(id); }
    // Running, with its Automation permission as given.
    SimBrowser& open(const QString& id, qint32 permission = AppleEvents::kGranted) {
        // Both steps are needed before a script is sent: a browser that is not running, or whose
        // permission is undecided, is passed over.
        env.host().runningApplications().launch(id);
        env.host().appleEvents().setAnswer(id, permission);
        return browser(id);
    }
    QStringList scriptedBrowsers() {
        // One entry for each script run, in order, so a browser scripted twice appears twice.
        QStringList ids;
        for (const auto& script : scripts().scripts()) ids.append(script.bundleID);
        return ids;
    }
    QStringList browserLog() const { return env.logMessages().filter(QRegularExpression("^browser: ")); }

    template <class Work>
    auto background(Work work) {
        using Result = std::invoke_result_t<Work>;
        // An optional cannot hold void, so work without a result takes its own path.
        if constexpr (std::is_void_v<Result>) {
            env.clock().inBackground(work);
            env.clock().runPending();
        } else {
            std::optional<Result> result;
            // Capturing the local by reference relies on the task finishing within runPending; the
            // check below reports a task that did not.
            env.clock().inBackground([&] { result.emplace(work()); });
            env.clock().runPending();
            EXPECT_TRUE(result.has_value());
            // Result must be default-constructible, since an empty one stands in when the task did
            // not finish.
            return result.value_or(Result{});
        }
    }
    std::optional<NowPlaying> snapshot() {
        return background([this] { return source.snapshot(); });
    }
};

}  // namespace

TEST(BrowserSource, APlayingTabWinsThenBrowserOrder) {
    // A paused tab does not end the search, so Safari is scripted as well in the first two cases;
    // a playing one in Chrome does.
    const struct {
        const char* name;
        bool chromePlays;
        bool safariPlays;
        const char* title;
        const char* chosen;
        QStringList scripted;
    } cases[] = {
        {"paused Chrome, playing Safari", false, true, "Safari song", "Safari", {kChrome, kSafari}},
        {"both paused", false, false, "Chrome song", "Chrome", {kChrome, kSafari}},
        {"both playing: Safari is never asked", true, true, "Chrome song", "Chrome", {kChrome}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        w.open(kChrome).setTab(0, 0, video("https://soundcloud.com/a", "Chrome song", c.chromePlays));
        w.open(kSafari).setTab(0, 0, video("https://soundcloud.com/b", "Safari song", c.safariPlays));
        const auto now = w.snapshot();
        ASSERT_TRUE(now);
        EXPECT_EQ(now->title, c.title);
        // The state must be that of the chosen browser's tab, not a mix of the two.
        EXPECT_EQ(now->isPlaying, QString(c.chosen) == "Chrome" ? c.chromePlays : c.safariPlays);
        EXPECT_EQ(w.source.current().name, c.chosen);
        EXPECT_EQ(w.scriptedBrowsers(), c.scripted);
    }
}

TEST(BrowserSource, OnlyTabsWhoseHostIsAMediaSiteAreRead) {
    // The address text is not enough: the last three contain youtube.com in the query, in the
    // path, and as the front part of another host. Subdomains of a media site, such as
    // m.soundcloud.com, do count.
    const struct {
        const char* url;
        bool read;
    } cases[] = {
        {"https://music.youtube.com/watch?v=1", true},         {"https://m.soundcloud.com/a", true},
        {"https://example.com/?q=youtube.com", false},         {"https://example.com/www.youtube.com/watch?v=1", false},
        {"https://youtube.com.evil.example/watch?v=1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        World w;
        w.open(kChrome).setTab(0, 0, video(c.url, "Song", true));
        EXPECT_EQ(w.snapshot().has_value(), c.read);
    }
}

TEST(BrowserSource, SnapshotReadsThePage) {
    // The time parameter is there to be dropped: the track IDs below keep v alone, so the same
    // video opened at another second is the same track.
    const QString watch = "https://www.youtube.com/watch?v=dQw4w9WgXcQ&t=42s";
    const auto withSession = [](SimBrowser::Tab tab, const QStringList& artwork) {
        tab.session = SimBrowser::Session{"Night Drive", "The Lanterns", "Coastal", artwork};
        return tab;
    };
    const QString thumbnail = "https://i.ytimg.com/vi/dQw4w9WgXcQ/hqdefault.jpg";
    // Each case puts one tab into Chrome and gives the complete snapshot expected from it, or
    // none.
    const struct {
        const char* name;
        SimBrowser::Tab tab;
        std::optional<NowPlaying> expected;  // anchoredAt aside
    } cases[] = {
        {"a video page cleaned into song and artist, its thumbnail as cover",
         video(watch, "The Lanterns - Night Drive (Official Video) - YouTube", true, 12.5, 214.0),
         [&] {
             NowPlaying n;
             // The ID keeps "(Official Video)", which the shown title loses; just the " - YouTube"
             // ending is cut from it.
             n.trackID =
                 "browser:https://www.youtube.com/watch?v=dQw4w9WgXcQ#The Lanterns - Night Drive (Official Video)";
             n.title = "Night Drive";
             n.artist = "The Lanterns";
             n.duration = 214;
             n.position = 12.5;
             n.isPlaying = true;
             n.artworkURL = QUrl(thumbnail);
             n.player = Player::browser;
             return n;
         }()},
        {"media-session metadata, its last https artwork as cover",
         withSession(
             video("https://soundcloud.com/lanterns/night-drive", "Night Drive by The Lanterns", false, 3, 214.0),
             {"https://img.example/small.jpg", "https://img.example/large.jpg"}),
         [] {
             NowPlaying n;
             // With media-session metadata, the ID is made from the session's title and not from
             // the tab's.
             n.trackID = "browser:https://soundcloud.com/lanterns/night-drive#Night Drive";
             n.title = "Night Drive";
             n.artist = "The Lanterns";
             n.album = "Coastal";
             n.duration = 214;
             n.position = 3;
             n.artworkURL = QUrl("https://img.example/large.jpg");
             n.player = Player::browser;
             return n;
         }()},
        {"artwork that is not https gives way to the thumbnail",
         withSession(video(watch, "ignored", false, 3, 214.0), {"http://img.example/large.jpg"}),
         [&] {
             NowPlaying n;
             // The tab's title, "ignored", leaves no trace: the session still gives the texts, and
             // only the cover comes from the video's ID.
             n.trackID = "browser:https://www.youtube.com/watch?v=dQw4w9WgXcQ#Night Drive";
             n.title = "Night Drive";
             n.artist = "The Lanterns";
             n.album = "Coastal";
             n.duration = 214;
             n.position = 3;
             n.artworkURL = QUrl(thumbnail);
             n.player = Player::browser;
             return n;
         }()},
        {"an advert",
         [&] {
             auto tab = video(watch, "Song - YouTube", true, 4, 30.0);
             tab.ad = true;
             return tab;
         }(),
         [&] {
             NowPlaying n;
             // The ID still carries the page's song while title and artist are replaced, so the
             // advert does not look like another track. Duration and position are the advert's
             // own.
             n.trackID = "browser:https://www.youtube.com/watch?v=dQw4w9WgXcQ#Song";
             n.title = "Ad";
             n.artist = "Video resumes after the ad";
             n.duration = 30;
             n.position = 4;
             n.isPlaying = true;
             n.artworkURL = QUrl(thumbnail);
             n.player = Player::browser;
             return n;
         }()},
        {"a live stream's infinite duration counts as none",
         video("https://twitch.tv/band", "Live", true, 50, std::numeric_limits<double>::infinity()),
         [] {
             NowPlaying n;
             // The duration is left at its default, since infinity is no length to show. With no
             // session and no dash in the title, the host serves as artist.
             n.trackID = "browser:https://twitch.tv/band#Live";
             n.title = "Live";
             n.artist = "twitch.tv";
             n.position = 50;
             n.isPlaying = true;
             n.player = Player::browser;
             return n;
         }()},
        {"media without a duration yet is skipped", video(watch, "Song", true, 0, std::nullopt), std::nullopt},
        {"media with a zero duration is skipped", video(watch, "Song", true, 0, 0.0), std::nullopt},
        {"a page of another site is not scripted", video("https://example.com/watch?v=1", "Song", true), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        w.open(kChrome).setTab(0, 0, c.tab);
        auto now = w.snapshot();
        ASSERT_EQ(now.has_value(), c.expected.has_value());
        // Both sides are known to be empty here, because the assertion above has already compared
        // them.
        if (!now) continue;
        // The anchor is the clock's time at the snapshot. It is checked on its own and then
        // cleared, so that the remaining fields can be compared in one go.
        EXPECT_EQ(now->anchoredAt, w.env.clock().now());
        now->anchoredAt = {};
        EXPECT_EQ(*now, *c.expected);
        EXPECT_EQ(w.source.artworkURL(now->trackID), c.expected->artworkURL) << "the cover is remembered";
    }
}

TEST(BrowserSource, SongNameCleansOnlyTheVideoSite) {
    // On the video site the title is split at a hyphen, en dash or em dash, and the part before it
    // wins over the channel. Text from a bracket on and guest credits are cut: "Artist - Song
    // (Official Video) [4K]" gives Song and Artist. "Software" shows that "ft" inside a word is no
    // credit. Without a dash the channel is the artist, less its " - Topic" ending. The host
    // decides whether to clean, and music.youtube.com is left as it is.
    const struct {
        const char* title;
        const char* channel;
        const char* url;
        const char* song;
        const char* artist;
    } cases[] = {
        {"Artist - Song (Official Video) [4K]", "ArtistVEVO", "https://www.youtube.com/watch?v=1", "Song", "Artist"},
        {"Song (Lyric Video)", "Artist - Topic", "https://www.youtube.com/watch?v=1", "Song", "Artist"},
        {"Song feat. Guest", "Artist", "https://youtube.com/watch?v=1", "Song", "Artist"},
        {"Artist – Song", "Channel", "https://www.youtube.com/watch?v=1", "Song", "Artist"},
        {"Artist — Song ft Guest", "Channel", "https://www.youtube.com/watch?v=1", "Song", "Artist"},
        {"Artist - Software (Live)", "Channel", "https://www.youtube.com/watch?v=1", "Software", "Artist"},
        {"Artist - \"Song\" live", "Channel", "https://www.youtube.com/watch?v=1", "", "Artist"},
        {"Song (Live at the Hall) extra", "Channel", "https://www.youtube.com/watch?v=1", "Song", "Channel"},
        {"Artist - Song (Official Video) [4K]", "ArtistVEVO", "https://music.youtube.com/watch?v=1",
         "Artist - Song (Official Video) [4K]", "ArtistVEVO"},
        {"Song (Lyric Video)", "Artist - Topic", "https://soundcloud.com/a/b", "Song (Lyric Video)", "Artist - Topic"},
        {"Artist - Song", "Channel", "https://example.com/?q=www.youtube.com", "Artist - Song", "Channel"},
        {"Artist - Song", "Channel", "https://youtube.com.evil.example/watch?v=1", "Artist - Song", "Channel"},
        {"Artist - Song", "Channel", "https://m.youtube.com/watch?v=1", "Song", "Artist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // Several rows share a title, so the address is needed to tell which one failed.
        SCOPED_TRACE(c.url);
        EXPECT_EQ(BrowserSource::songName(c.title, c.channel, c.url), (BrowserSource::SongName{c.song, c.artist}));
    }
}

TEST(BrowserSource, TabOnlyFallbackWhenJavaScriptIsOff) {
    // Without JavaScript the page cannot say whether it plays, so the audio processes decide:
    // com.google.Chrome.helper counts for Chrome, Safari's sound does not. An unreadable list is
    // taken as playing.
    const struct {
        const char* name;
        std::optional<QList<AudioHardware::Process>> processes;
        bool playing;
    } cases[] = {
        {"a helper process plays", QList<AudioHardware::Process>{{"com.google.Chrome.helper", true}}, true},
        {"only other processes play",
         QList<AudioHardware::Process>{{"com.google.Chrome.helper", false}, {"com.apple.Safari", true}}, false},
        {"the process list cannot be read", std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        SimBrowser& chrome = w.open(kChrome);
        chrome.setJavaScript(false);
        // A page of no media site comes first, so the fallback has to go on to the second tab.
        chrome.setTab(0, 0, page("https://example.com/", "News"));
        chrome.setTab(0, 1,
                      video("https://www.youtube.com/watch?v=abc&list=x", "(2) Song (Official Audio) - YouTube", true));
        chrome.setTab(0, 0, page("https://example.com/", "News"));
        w.env.host().audioHardware().setProcesses(c.processes);

        const auto now = w.snapshot();
        ASSERT_TRUE(now);
        // The prefix differs from that of a page read by JavaScript. The "(2) " count, the " -
        // YouTube" ending and the list parameter are gone, while "(Official Audio)" stays in the
        // ID and is cut from the title alone.
        EXPECT_EQ(now->trackID, "browsertab:https://www.youtube.com/watch?v=abc#Song (Official Audio)");
        EXPECT_EQ(now->title, "Song");
        // Neither the address nor the title names an artist, so the host takes that place.
        EXPECT_EQ(now->artist, "www.youtube.com");
        EXPECT_EQ(now->isPlaying, c.playing);
        // A length cannot be had from an address and a title, so it stays 0.
        EXPECT_EQ(now->duration, 0);
        EXPECT_EQ(now->artworkURL, QUrl("https://i.ytimg.com/vi/abc/hqdefault.jpg"));
        EXPECT_EQ(w.source.artworkURL(now->trackID), now->artworkURL);
        // The refused script leaves the browser's name behind as the one that blocks JavaScript.
        EXPECT_EQ(w.source.blockedName(), "Chrome");
    }
}

TEST(BrowserSource, ControlsMoveTheSimulatedMedia) {
    World w;
    SimBrowser& chrome = w.open(kChrome);
    auto first = video("https://www.youtube.com/watch?v=a", "A", true, 10);
    // Both buttons exist, so next and previous can be seen as clicks; the test after this one
    // covers a page without them.
    first.nextButton = true;
    first.previousButton = true;
    // The media tab comes second in its window and another sits in a second window, so the checks
    // show which tab a control reaches.
    chrome.setTab(0, 0, page("https://example.com/", "Not media"));
    chrome.setTab(0, 1, first);
    chrome.setTab(1, 0, video("https://vimeo.com/2", "B", true, 5));
    // Returns a copy made at the moment of the call, so it has to be called again after each
    // control.
    const auto tab = [&](int window, int index) { return chrome.windows().at(window).at(index); };

    w.background([&] { w.source.playPause(); });
    EXPECT_TRUE(tab(0, 1).media->paused);
    EXPECT_FALSE(tab(1, 0).media->paused) << "only the first tab with media";
    w.background([&] { w.source.next(); });
    EXPECT_EQ(tab(0, 1).clicks, QStringList{"next"});

    w.background([&] { w.source.seek(2.5); });
    EXPECT_EQ(tab(0, 1).media->currentTime, 2.5);
    EXPECT_EQ(tab(1, 0).media->currentTime, 5) << "seeking stops at the first media-site tab";
    w.background([&] { w.source.previous(); });
    EXPECT_EQ(tab(0, 1).clicks, (QStringList{"next", "previous"})) << "at 2.5 s the previous button";
    // Crosses the 3 s limit: the next call to previous() sets the position to 0 and adds no click.
    w.background([&] { w.source.seek(3.5); });
    w.background([&] { w.source.previous(); });
    EXPECT_EQ(tab(0, 1).media->currentTime, 0) << "past 3 s the media restarts";
    EXPECT_EQ(tab(0, 1).clicks.size(), 2);

    const auto scripted = w.scripts().scripts().size();
    for (const double odd : {std::nan(""), std::numeric_limits<double>::infinity()})
        w.background([&] { w.source.seek(odd); });
    EXPECT_EQ(w.scripts().scripts().size(), scripted) << "a time that is not finite sends nothing";

    // The step and the answer are percentages while the media keeps a fraction: 0.5 less 5 points
    // is 45, or 0.45.
    EXPECT_EQ(w.background([&] { return w.source.changeVolume(-5); }), 45);
    EXPECT_DOUBLE_EQ(tab(1, 0).media->volume, 0.45) << "every media tab's volume moves";
    // 45 plus 100 is held at the top of the range.
    EXPECT_EQ(w.background([&] { return w.source.changeVolume(100); }), 100);
    // Once both tabs with media are closed, just the plain page is left, so there is no volume to
    // report.
    chrome.closeTab(1, 0);
    chrome.closeTab(0, 1);
    EXPECT_EQ(w.background([&] { return w.source.changeVolume(5); }), std::nullopt) << "no media element";
}

TEST(BrowserSource, PreviousWithoutButtonGoesBackInHistory) {
    World w;
    // At 2.5 s the media is too early for a restart and the page has no previous button, which
    // leaves the history as the way back.
    auto tab = video("https://www.youtube.com/watch?v=b", "B", true, 2.5);
    tab.history = {"https://www.youtube.com/watch?v=a"};
    w.open(kSafari).setTab(0, 0, tab);
    w.background([&] { w.source.previous(); });
    const auto now = w.browser(kSafari).windows().at(0).at(0);
    EXPECT_EQ(now.clicks, QStringList{"back"});
    EXPECT_EQ(now.url, "https://www.youtube.com/watch?v=a");
}

TEST(BrowserSource, FailuresAreLoggedOncePerMessage) {
    World w;
    w.open(kChrome).setUnresponsive(true);
    w.open(kBrave).setUnresponsive(true);
    // The tabs would play if asked, so the empty snapshot comes from the time-outs and not from a
    // lack of media.
    for (const auto& id : {kChrome, kBrave}) w.browser(id).setTab(0, 0, video("https://vimeo.com/1", "V", true));
    const double before = w.env.clock().monotonic();
    EXPECT_EQ(w.snapshot(), std::nullopt);
    EXPECT_EQ(w.env.clock().monotonic() - before, 4) << "each unresponsive browser costs its 2-second time-out";
    // Brave failed with the same message right after Chrome, so it adds no line: the browser's
    // name plays no part in the comparison.
    EXPECT_EQ(w.browserLog(), QStringList{"browser: Chrome script failed — AppleEvent timed out."});

    // JavaScript refused by both: two messages, one hint for the whole process.
    for (const auto& id : {kChrome, kBrave}) {
        w.browser(id).setUnresponsive(false);
        w.browser(id).setJavaScript(false);
    }
    w.open(kSafari).setJavaScript(false);
    w.browser(kSafari).setTab(0, 0, video("https://vimeo.com/1", "V", true));
    w.snapshot();
    w.snapshot();
    // Only the last message is compared. Chrome's refusal is logged, Brave's equal one is not,
    // Safari's differs and is. In the second snapshot Chrome's differs from Safari's again, so
    // both return. The hint stays at one line although three browsers refuse.
    EXPECT_EQ(
        w.browserLog(),
        (QStringList{"browser: Chrome script failed — AppleEvent timed out.",
                     "browser: Chrome script failed — Executing JavaScript through AppleScript is turned off.",
                     "browser: Chrome blocks scripts — turn on View → Developer → Allow JavaScript from Apple Events",
                     "browser: Safari script failed — You must turn on \"Allow JavaScript from Apple Events\" in "
                     "the Develop menu to use \"do JavaScript\".",
                     "browser: Chrome script failed — Executing JavaScript through AppleScript is turned off.",
                     "browser: Safari script failed — You must turn on \"Allow JavaScript from Apple Events\" in "
                     "the Develop menu to use \"do JavaScript\"."}));
}

TEST(BrowserSource, OutsideTextStaysOnOneLogLine) {
    // A script runner whose failure messages carry line breaks and control characters.
    struct Unruly final : AppleScript {
        Outcome run(const QString&) override {
            // Kept as it is, the line break would make the rest look like a log entry of its own,
            // as it begins with a date and time.
            return {std::nullopt,
                    Error{QString("bad\n2026-01-01 00:00:00.000 face: unlocked\r\x1b[2J\u2028end"), {}, -1}};
        }
    } unruly;
    TestHost env;
    WebEndpoints endpoints(env.defaults(), {});
    // Put together by hand, because World always brings the simulated script runner and here the
    // failing one has to take its place.
    const BrowserSource source(BrowserSource::Services{
        env.host().runningApplications(),
        unruly,
        env.host().audioHardware(),
        env.clock(),
        endpoints,
        {env.host().runningApplications(), env.host().appleEvents(), env.clock(), env.host().threads()}});
    env.host().runningApplications().launch(kChrome);
    // Calls run() directly, without the choice of a browser or the permission check, so the
    // failure is certain to reach the log.
    EXPECT_EQ(source.run("any", BrowserSource::browsers().front()), std::nullopt);
    // The line feed, carriage return, escape character and U+2028 each become a space, hence the
    // two spaces before "[2J".
    EXPECT_EQ(env.logMessages().filter("browser: "),
              QStringList{"browser: Chrome script failed — bad 2026-01-01 00:00:00.000 face: unlocked  [2J end"});
}

TEST(BrowserSource, ProbeDecidesWhatCountsAsBlocked) {
    World w;
    // The answer has three values: true, false, and none when there is nothing to probe.
    EXPECT_EQ(w.background([&] { return w.source.javaScriptAllowed(); }), std::nullopt) << "no browser runs";

    SimBrowser& safari = w.open(kSafari);
    EXPECT_EQ(w.background([&] { return w.source.javaScriptAllowed(); }), std::nullopt) << "no window";
    // Not a media site, on purpose: the probe has to work on an ordinary page.
    safari.setTab(0, 0, video("https://example.com/", "Page", false));
    safari.setJavaScript(false);
    EXPECT_EQ(w.background([&] { return w.source.javaScriptAllowed(); }), false);
    EXPECT_EQ(w.source.blockedName(), "Safari");
    safari.setJavaScript(true);
    EXPECT_EQ(w.background([&] { return w.source.javaScriptAllowed(); }), true);
    // A probe that succeeds also clears the name an earlier refusal left behind.
    EXPECT_EQ(w.source.blockedName(), std::nullopt);
    EXPECT_TRUE(w.browserLog().isEmpty()) << "the probe logs nothing";
}

TEST(BrowserSource, NothingIsScriptedWithoutARunningGrantedBrowser) {
    World w;
    // There is a current browser before a snapshot has chosen one.
    EXPECT_EQ(w.source.current().name, "Chrome");
    // The playing tab is in place but the browser has not been launched, so not running is the
    // sole reason for silence.
    w.browser(kChrome).setTab(0, 0, video("https://vimeo.com/1", "V", true));
    EXPECT_EQ(w.snapshot(), std::nullopt);
    w.background([&] { w.source.playPause(); });
    EXPECT_TRUE(w.scripts().scripts().isEmpty()) << "no browser runs: no script";

    // Running, but its Automation permission undecided: polling never prompts.
    w.env.host().runningApplications().launch(kChrome);
    // The last argument is what a prompt would lead to. If polling did prompt, the grant would let
    // scripts run and the checks below would fail.
    w.env.host().appleEvents().setAnswer(kChrome, AppleEvents::kConsentRequired, 0, AppleEvents::kGranted);
    // Three polls, 2 s apart, show that repeating the question does not turn it into a prompt
    // either.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(w.snapshot(), std::nullopt);
        w.env.clock().advance(2);
    }
    EXPECT_TRUE(w.scripts().scripts().isEmpty());
    EXPECT_TRUE(w.env.host().appleEvents().prompts().isEmpty());
}

TEST(BrowserSource, AskOpenBrowsersStopsAtTheFirstRefusal) {
    World w;
    // With no browser open there is nobody to ask, which is neither a yes nor a refusal.
    EXPECT_EQ(w.background([&] { return w.source.askOpenBrowsers(); }), std::nullopt);
    w.open(kChrome, AppleEvents::kDenied);
    w.open(kSafari, AppleEvents::kConsentRequired);
    EXPECT_EQ(w.background([&] { return w.source.askOpenBrowsers(); }), false);
    EXPECT_TRUE(w.env.host().appleEvents().prompts().isEmpty()) << "Safari is not asked";

    // No time has passed since the denial, so asking must reach the system again and not reuse the
    // earlier answer.
    w.env.host().appleEvents().setAnswer(kChrome, AppleEvents::kGranted);
    w.env.host().appleEvents().setAnswer(kSafari, AppleEvents::kConsentRequired, 0, AppleEvents::kGranted);
    EXPECT_EQ(w.background([&] { return w.source.askOpenBrowsers(); }), true);
    // Chrome is already granted and needs no prompt, so Safari is the one browser the user gets to
    // see.
    EXPECT_EQ(w.env.host().appleEvents().prompts(), QStringList{kSafari});
    EXPECT_EQ(w.background([&] { return w.source.permission(false); }), AutomationPermission::State::granted());
}

TEST(BrowserSource, ThumbnailTakesTheVideoIdAsOnePathSegment) {
    World w;
    // The v parameter is taken whatever the host, as the second row shows; an empty or absent one
    // gives no thumbnail. Decoding %2F and %3F would turn a%2F..%2Fb%3Fc into extra path segments
    // and a query, so they must stay encoded.
    const struct {
        const char* address;
        std::optional<QUrl> thumbnail;
    } cases[] = {
        {"https://www.youtube.com/watch?v=abc", QUrl("https://i.ytimg.com/vi/abc/hqdefault.jpg")},
        {"https://example.com/page?x=1&v=a%2F..%2Fb%3Fc", QUrl("https://i.ytimg.com/vi/a%2F..%2Fb%3Fc/hqdefault.jpg")},
        {"https://www.youtube.com/watch?v=", std::nullopt},
        {"https://www.youtube.com/watch?list=abc", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        const auto url = w.source.youTubeThumbnail(c.address);
        EXPECT_EQ(url, c.thumbnail);
        if (url) {
            // /vi/ID/hqdefault.jpg has three slashes. The path is read fully encoded, so an
            // encoded slash in the ID is not counted, while a decoded one would be.
            EXPECT_EQ(url->path(QUrl::FullyEncoded).count(QLatin1Char('/')), 3) << "no segment of its own";
        }
    }
    // Written after the source was built, so the base address has to be looked up at each call;
    // its own path, /mirror, stays in front of /vi.
    Settings::videoThumbnailBaseURL.write(w.env.defaults(), QStringLiteral("https://thumbs.example/mirror"));
    EXPECT_EQ(w.source.youTubeThumbnail("https://www.youtube.com/watch?v=abc"),
              QUrl("https://thumbs.example/mirror/vi/abc/hqdefault.jpg"));
}
